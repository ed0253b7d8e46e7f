/*
 * Fills one row of the search results and opens the details of the book it shows. Init can run
 * many times on the same row, so it replaces the book and the cover address and stops the earlier
 * cover load, while the tap listener added in Awake reads whichever book is current. A tap leaves
 * the book in RetrieveUtil, requests the full record and opens the details window, which the reply
 * then refreshes.
 */
#include "catalogue/BookTemplate.h"

#include "catalogue/BookClassNoUtil.h"
#include "catalogue/BookCover.h"
#include "catalogue/BookDetailsWindow.h"
#include "catalogue/RetrieveUtil.h"
#include "ui/UIJumpUtil.h"
#include "ui/UIManager.h"
#include "ui/UrlUtilImages.h"

namespace UI = orvane::tessalyframe::UI;

std::string BookTemplate::authorText(const BookItemJson& book) {
    return "作 者：" + book.author + "  \n出版年：" + book.pubdate + "\n出版社：" + book.publisher;
}

void BookTemplate::Awake() {
    // Bound once for the row object: re-filling the row only replaces its book.
    if (mBtn)
        mBtn->onClick.AddListener([this] { BookInfoClick(); });
}

void BookTemplate::Init(const BookItemJson& book) {
    bookJson = book;
    strIcon = book.bookCover;
    stopRoutine(coverLoad_);
    if (mIcon) {
        if (cover::usesDefault(strIcon)) {
            showPicture(*mIcon, spriteDefault, cover::kDefaultSize);
        } else if (!cover::showCached(*mIcon, strIcon)) {
            // The built-in cover until this book's own arrives, never the row's earlier book's.
            showPicture(*mIcon, spriteDefault, cover::kDefaultSize);
            // The copy keeps the address this load was started for. Once the row is re-filled with
            // a book of another cover, strIcon differs from it and the check returns false.
            const std::string url = strIcon;
            coverLoad_ = startRoutine(cover::load(mIcon, url, [this, url] { return strIcon == url; }));
        }
    }
    if (mTextName)
        mTextName->setText(book.title);
    if (mTextAuthor) {
        // A long author text is cut to its one line, so the year and publisher keep theirs.
        BookItemJson shown = book;
        // Label and two spaces must match what authorText puts around the author, because their
        // width is taken off the line: a text 500 wide with 90 for the label leaves 410 for the
        // name. Only the copy is cut, so bookJson keeps the full author.
        const std::string label = "作 者：";
        const float width = mTextAuthor->rectTransform() ? mTextAuthor->rectTransform()->rect().width : 0;
        const float room = width - static_cast<float>(BookClassNoUtil::GetFontlen(mTextAuthor->font, mTextAuthor->fontSize,
                                                                                  label + "  "));
        int lines = 1;
        shown.author = BookClassNoUtil::getValue(mTextAuthor->font, mTextAuthor->fontSize, room, 1, book.author, lines);
        mTextAuthor->setText(authorText(shown));
    }
    if (mTextDesc)
        mTextDesc->setText(std::to_string(book.holdingsNum) + "个馆藏地点");
}

void BookTemplate::BookInfoClick() {
    const std::optional<int64_t> recno = RetrieveUtil::parseRecno(bookJson.bookrecno);
    if (!recno)
        return;
    // Set before the window is created, so the list's own record is already in place when the
    // window opens.
    RetrieveUtil::currentBookJson = bookJson;
    // The callback captures nothing of the row and looks the window up when it runs; with no
    // window the reply is dropped.
    RetrieveUtil::BookDetail(this, bookJson.isbn, *recno, [](const std::optional<BookItemJson>& book) {
        if (BookDetailsWindow* details = BookDetailsWindow::I())
            details->RefreshList(book);
    });
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CreateWindow("BookDetailsWindow");
    UIJumpUtil::AdBackName("SearchResultWindow");
}
