/*
 * Turns taps on search chips and featured-book tiles into catalogue searches. Both put the search
 * text and type into RetrieveUtil's shared fields and then open the results window, so the fields
 * must be set before the window is created. A chip looks its type up in the search history, while
 * a tile searches by title.
 */
#include "catalogue/HomeItems.h"

#include "catalogue/RetrieveUtil.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "toolkit/Utf8.h"
#include "ui/UIManager.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

void openResults() {
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CreateWindow("SearchResultWindow");
}

}  // namespace

void HotItem::Awake() {
    if (mBtn)
        mBtn->onClick.AddListener([this] { OnClick(); });
}

void HotItem::Init(const std::string& name) {
    if (mTextName == nullptr)
        return;
    mTextName->setText(name);
    // The field starts as the 50 of margin and the text's width is added to it, so the result
    // holds for one call per chip: a text 120 wide gives 170. MainScreen places the chip by this
    // width.
    _fWidth += mTextName->preferredWidth();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&transform()))
        rect->setSizeDelta({_fWidth, rect->sizeDelta().y});
}

void HotItem::OnClick() {
    if (!bBooks || mTextName == nullptr)
        return;
    RetrieveUtil::strSearchInfo = mTextName->text();
    RetrieveUtil::searchEnum = RetrieveUtil::getSearchEnum(mTextName->text());
    openResults();
}

std::string BookItem::shorten(const std::string& text) {
    // Counted and cut in code points, since a cut in the UTF-8 bytes could split a character.
    // "abcdefg" becomes "abcde...", while "abcde" stays as it is.
    const std::u32string wide = toolkit::decodeUtf8(text);
    if (wide.size() <= kShown)
        return text;
    return toolkit::encodeUtf8(wide.substr(0, kShown)) + "...";
}

void BookItem::Awake() {
    if (mTextName) {
        // The label must hold the whole title when Awake runs: it is kept here for the search
        // before the label is shortened.
        bookName = mTextName->text();
        mTextName->setText(shorten(bookName));
    }
    if (mAuthorName) {
        authorName = mAuthorName->text();
        mAuthorName->setText(shorten(authorName));
    }
    if (mBtn) {
        mBtn->onClick.AddListener([this] {
            RetrieveUtil::strSearchInfo = bookName;
            RetrieveUtil::searchEnum = SearchEnum::Title;
            openResults();
        });
    }
}
