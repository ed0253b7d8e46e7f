/*
 * Sends searches from the text box and the type drop-down and lists the hits. RefreshUI numbers a
 * search and sends it; the reply goes to RefreshItem, which closes the overlay, replaces
 * bookJsons, starts loading covers and reopens the recycling list, and that list calls AdTemplate
 * for each row it fills. Awake takes over a text left in RetrieveUtil::strSearchInfo as the first
 * search. created_ stays false until then, so that setting the drop-down from code does not open
 * the class browser.
 */
#include "catalogue/SearchResultWindow.h"

#include "catalogue/BookCover.h"
#include "catalogue/BookTemplate.h"
#include "catalogue/MainScreen.h"
#include "catalogue/RetrieveUtil.h"
#include "engine/SceneInstance.h"
#include "map/MapUtil.h"
#include "ui/LoadingMgr.h"
#include "ui/UrlUtilImages.h"

namespace UI = orvane::tessalyframe::UI;

void ClickDropdown::OnPointerClick(toolkit::PointerEventData& e) {
    // The drop-down handles the tap first; the listeners of onClick run after it.
    toolkit::Dropdown::OnPointerClick(e);
    onClick.Invoke();
}

SearchResultWindow* SearchResultWindow::I() {
    return engine::sceneInstance(cached_);
}

void SearchResultWindow::Awake() {
    if (mBtnCancel)
        mBtnCancel->gameObject().setActive(false);
    if (mBtnSearch)
        mBtnSearch->onClick.AddListener([this] { SearchClick(); });
    if (mBtnReturn)
        mBtnReturn->onClick.AddListener([this] { Leave(); });
    if (mInputField)
        mInputField->onValueChanged.AddListener([this](const std::string& text) { InputValueChanged(text); });
    if (mDropdown) {
        mDropdown->onValueChanged.AddListener([this](int value) { DropDownChanged(value); });
        mDropdown->onClick.AddListener([this] { DropDownClick(); });
        // Has to come before the first search below, because RefreshUI reads the type from the
        // drop-down and not from searchEnum.
        mDropdown->setValue(static_cast<int>(RetrieveUtil::searchEnum));
    }
    if (!RetrieveUtil::strSearchInfo.empty()) {
        RefreshUI(RetrieveUtil::strSearchInfo);
        setSearchInfo(RetrieveUtil::strSearchInfo);
        // Cleared last, as both calls above take this string by reference. Once it is empty, a
        // later opening without a new text sends no search.
        RetrieveUtil::strSearchInfo.clear();
    }
    created_ = true;
    if (mBtnCancel)
        mBtnCancel->onClick.AddListener([this] { setSearchInfo(""); });
}

void SearchResultWindow::OnDisable() {
    // The overlay never outlives the window's view, whichever search it was shown for.
    if (LoadingMgr* loading = LoadingMgr::I())
        loading->Close();
}

void SearchResultWindow::OnDestroy() {
    cached_.reset();
}

void SearchResultWindow::OnAndroidBack() {
    Leave();
}

// The way out shared by the return button and the Android back key.
void SearchResultWindow::Leave() {
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CloseWindow("SearchResultWindow");
    if (MainScreen* home = MainScreen::I())
        home->RefreshUI();
}

void SearchResultWindow::RefreshUI(const std::string& name) {
    if (LoadingMgr* loading = LoadingMgr::I())
        loading->Show(false);
    if (mObjNone)
        mObjNone->setActive(false);
    // The drop-down's entries must stand in the order of SearchEnum, since the position is cast to
    // the type. Without a drop-down the type is value 0.
    const auto type = static_cast<SearchEnum>(mDropdown ? mDropdown->value() : 0);
    const uint64_t search = ++searchesSent_;
    RetrieveUtil::searchBooks(this, name, type, [this, search](const std::vector<BookItemJson>& list) {
        // If search 2 is sent before reply 1 arrives, 1 differs from 2 and the reply is dropped
        // before RefreshItem, so the overlay stays up until reply 2.
        if (search != searchesSent_)
            return;
        RefreshItem(list);
    });
}

void SearchResultWindow::RefreshItem(const std::vector<BookItemJson>& list) {
    if (LoadingMgr* loading = LoadingMgr::I())
        loading->Close();
    bLoadOver = true;
    if (mtfGrid) {
        for (const auto& child : mtfGrid->gameObject().children())
            child->destroy();
    }
    // Must be replaced before OpenControl runs, because that call fills the first rows at once
    // through AdTemplate, which reads this list.
    bookJsons = list;
    if (mObjNone)
        mObjNone->setActive(bookJsons.empty());
    // Ends the prefetch for the previous hits, so that two do not download side by side.
    stopRoutine(prefetch_);
    prefetch_ = startRoutine(prefetchCovers(bookJsons));
    if (scroll_rect)
        scroll_rect->OpenControl(mObjBookTemplate, static_cast<int>(bookJsons.size()), kRowHeight,
                                 [this](int index, engine::GameObject* row) { AdTemplate(index, row); });
    if (scrollRect)
        scrollRect->setVerticalNormalizedPosition(1);
}

// Takes the list by value because the routine is suspended during downloads, and a new search may
// replace bookJsons in the meantime.
engine::Routine SearchResultWindow::prefetchCovers(std::vector<BookItemJson> books) {
    // One download at a time: a hundred at once would hold every connection the service has
    // while the next search waits behind them. Rows on screen fetch their own covers meanwhile.
    for (const BookItemJson& book : books)
        if (!cover::usesDefault(book.bookCover))
            co_await getImg(cover::kBox, book.bookCover, &MapUtil::dicImgs);
}

void SearchResultWindow::AdTemplate(int index, engine::GameObject* row) {
    // An index outside the current hits leaves the row untouched.
    if (index < 0 || static_cast<size_t>(index) >= bookJsons.size() || row == nullptr)
        return;
    if (auto* item = row->getComponent<BookTemplate>())
        item->Init(bookJsons[static_cast<size_t>(index)]);
}

void SearchResultWindow::SearchClick() {
    RefreshUI(mInputField ? mInputField->text() : std::string());
}

void SearchResultWindow::setSearchInfo(const std::string& text) {
    if (mInputField)
        mInputField->setText(text);
}

void SearchResultWindow::InputValueChanged(const std::string& text) {
    if (mBtnCancel)
        mBtnCancel->gameObject().setActive(!text.empty());
}

// Choosing the class entry opens the class browser; choosing another type sends nothing, and the
// type counts from the next search on.
void SearchResultWindow::DropDownChanged(int value) {
    if (!created_)
        return;
    if (value == static_cast<int>(SearchEnum::Type))
        if (UI::UIManager* manager = UI::UIManager::I())
            manager->CreateWindow("BookClassNoWindow");
}

// Covers a tap while the class entry is already selected, when the value does not change and
// DropDownChanged has nothing to report.
void SearchResultWindow::DropDownClick() {
    if (!created_ || mDropdown == nullptr)
        return;
    if (mDropdown->value() == static_cast<int>(SearchEnum::Type))
        if (UI::UIManager* manager = UI::UIManager::I())
            manager->CreateWindow("BookClassNoWindow");
}
