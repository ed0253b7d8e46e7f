/*
 * Runs the home screen: it starts catalogue searches and keeps the popular and recent searches as
 * chips. Each time the screen is enabled, RefreshUI requests both lists through RetrieveUtil, and
 * the replies schedule a rebuild by routine. A rebuild clears the layout and the old chips, then
 * adds new ones through AdItem until one cannot be added. Each list has its own ChipFlow, which
 * must be cleared together with its chips, or new chips would be placed after ones that are gone.
 */
#include "catalogue/MainScreen.h"

#include "app/ButtonList_Bottom.h"
#include "catalogue/BookClassNoUtil.h"
#include "catalogue/RetrieveUtil.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"
#include "engine/SceneInstance.h"

namespace UI = orvane::tessalyframe::UI;

MainScreen* MainScreen::I() {
    return engine::sceneInstance(cached_);
}

void MainScreen::Awake() {
    if (mBtnCancel) {
        // Starts hidden and then follows the input through onValueChanged: visible while there is
        // text to clear.
        mBtnCancel->gameObject().setActive(false);
        mBtnCancel->onClick.AddListener([this] {
            if (mInputField)
                mInputField->setText("");
        });
    }
    if (mInputField) {
        mInputField->onValueChanged.AddListener([this](const std::string& text) {
            if (mBtnCancel)
                mBtnCancel->gameObject().setActive(!text.empty());
        });
    }
    if (mBtnReturn)
        mBtnReturn->onClick.AddListener([this] {
            if (mObjHD)
                mObjHD->setActive(false);
        });
    if (mBtnClose)
        mBtnClose->onClick.AddListener([this] { scene().application().quit(); });
    if (mBtnGo)
        mBtnGo->onClick.AddListener([] {
            if (ButtonList_Bottom* bar = ButtonList_Bottom::I())
                bar->BtnClick(ButtonList_Bottom::kMap, true);
        });
    if (mBtnDelHistory)
        mBtnDelHistory->onClick.AddListener([this] { OnDelHistoryClick(); });
    if (mBtnSearch)
        mBtnSearch->onClick.AddListener([this] { EndEditor(mInputField ? mInputField->text() : std::string()); });
    if (mBtnScanView)
        mBtnScanView->onClick.AddListener([] {
            if (UI::UIManager* manager = UI::UIManager::I())
                manager->CreateScreen("ScanView", true);
        });
}

void MainScreen::OnEnable() {
    RefreshUI();
}

void MainScreen::OnDestroy() {
    // The handle is static and outlives the screen, so it is emptied here for the next lookup by
    // I().
    cached_.reset();
}

void MainScreen::RefreshUI() {
    setSearchInfo("");
    if (mObjHD)
        mObjHD->setActive(false);
    // The action runs only after a reply was decoded, so a failed request leaves the present chips
    // standing.
    RetrieveUtil::UpdateHotList(this, [this] { startRoutine(hotAfter(0.3f)); });
    RefreshHistory();
}

void MainScreen::RefreshHistory() {
    RetrieveUtil::UpdateHistoryList(this, [this] { startRoutine(historyNextFrame()); });
}

engine::Routine MainScreen::hotAfter(float seconds) {
    // RebuildHot reads the list after the wait, not when the routine starts, so it shows the
    // latest one stored. Two refreshes within the wait cause two rebuilds, each of which removes
    // the chips of the one before.
    co_await engine::WaitForSeconds{seconds};
    RebuildHot();
}

engine::Routine MainScreen::historyNextFrame() {
    co_await engine::NextFrame{};
    RebuildHistory();
}

void MainScreen::setSearchInfo(const std::string& text) {
    if (mInputField)
        mInputField->setText(text);
}

void MainScreen::EndEditor(const std::string& text) {
    // Without the tab list the search is by title. On the class tab the typed text is ignored and
    // the class held by BookClassNoUtil is searched for instead.
    const SearchEnum type = mSearch ? mSearch->searchEnum : SearchEnum::Title;
    RetrieveUtil::strSearchInfo = type == SearchEnum::Type ? BookClassNoUtil::clasNoValue : text;
    RetrieveUtil::searchEnum = type;
    if (UI::UIManager* manager = UI::UIManager::I())
        manager->CreateWindow("SearchResultWindow");
}

void MainScreen::OnDelHistoryClick() {
    // The local history and its chips go only once the service has confirmed the deletion; after a
    // failure both stay as they were.
    RetrieveUtil::DeleteAllHistory(this, [this] {
        RetrieveUtil::history.clear();
        for (auto& chip : historyItems)
            if (chip)
                chip->gameObject().destroy();
        historyItems.clear();
        historyFlow_.clear();
    });
}

HotItem* MainScreen::AdItem(engine::Transform* grid, ChipFlow& flow, const std::string& name) {
    if (grid == nullptr || !mObjHotItem)
        return nullptr;
    // The chip has to exist before it can be placed, since its width is known only after Init has
    // measured the text. Whenever it then has no HotItem or no room, it is destroyed again, so a
    // null result leaves nothing under the grid.
    engine::GameObject* chip = mObjHotItem.instantiate(grid);
    chip->setActive(true);
    auto* item = chip->getComponent<HotItem>();
    if (item == nullptr) {
        chip->destroy();
        return nullptr;
    }
    item->Init(name);
    const std::optional<engine::Vector2> at = flow.place(item->width());
    if (!at) {
        chip->destroy();
        return nullptr;
    }
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&chip->transform()))
        rect->setAnchoredPosition(*at);
    return item;
}

void MainScreen::RebuildHot() {
    const std::optional<HotJson>& hot = RetrieveUtil::hotJson();
    // No list has been loaded yet, which differs from a loaded empty list: that one goes on and
    // clears the chips.
    if (!hot)
        return;
    hotFlow_.clear();
    for (auto& chip : hotItems)
        if (chip)
            chip->gameObject().destroy();
    hotItems.clear();
    for (const HotItemJson& key : hot->data) {
        HotItem* item = AdItem(mtfHotGrid, hotFlow_, key.searchKey);
        // Stops at the first chip that cannot be added, so the shown chips are an unbroken start
        // of the list. With rows at 55, -27 and -109, a fourth at -191 would lie below kChipYMin.
        if (item == nullptr)
            break;
        hotItems.emplace_back(item);
    }
}

void MainScreen::RebuildHistory() {
    historyFlow_.clear();
    for (auto& chip : historyItems)
        if (chip)
            chip->gameObject().destroy();
    historyItems.clear();
    // An empty history simply leaves the area without chips.
    for (const HistoryItemV2& entry : RetrieveUtil::history) {
        HotItem* item = AdItem(mtfHistoryGrid, historyFlow_, entry.searchWord);
        if (item == nullptr)
            break;
        historyItems.emplace_back(item);
    }
}
