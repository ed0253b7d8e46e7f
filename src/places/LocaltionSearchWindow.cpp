/*
 * Fetches the popular and recent search texts, lays them out as chips, and hands a chosen or typed
 * text to the map screen. Awake() sends both list requests; each usable reply starts
 * layOutNextFrame(), which fills its grid through addChip() and that grid's own ChipFlow. A chip
 * tap goes through searchOnMap() and the search button through OnSearchClick(); both end in
 * LocaltionScreen::OnSearClick(), but only the button also posts the text to the search log.
 */
#include "places/LocaltionSearchWindow.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/SceneInstance.h"
#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "places/LocaltionScreen.h"
#include "places/LocaltionUtil.h"
#include "platform/Log.h"
#include "toolkit/Font.h"

namespace UI = orvane::tessalyframe::UI;

namespace {

void closeWindow(const char* key) {
    if (UI::UIManager* ui = UI::UIManager::I())
        ui->CloseWindow(key);
}

// Empty optional for a failed request, a reply code other than 200 or text that does not decode;
// only the last is logged. An empty list still counts as a result, so a history reply without
// texts clears the history grid.
std::optional<std::vector<std::string>> textsOf(HttpRequest::ResponseEnum outcome, const std::string& text) {
    if (outcome != HttpRequest::ResponseEnum::Success)
        return std::nullopt;
    try {
        const auto resp = platform::readJson<HistoryJsonResp>(text);
        if (resp.code != 200)
            return std::nullopt;
        return resp.data;
    } catch (const std::exception& e) {
        platform::Log::error(std::string("place search list: ") + e.what());
        return std::nullopt;
    }
}

}  // namespace

void PlaceHotItem::Awake() {
    engine::Handle<PlaceHotItem> self = this;
    if (mBtn)
        mBtn->onClick.AddListener([self] {
            // The label is read at the tap, not when the listener is added, so the text set later
            // by Init() is the one searched.
            if (self && self->mTextName)
                LocaltionSearchWindow::searchOnMap(self->mTextName->text());
        });
}

void PlaceHotItem::Init(const std::string& name) {
    if (!mTextName)
        return;
    mTextName->setText(name);
    // Measured with the label's own font and size so that the chip fits its text: a text 120 wide
    // gives a chip of 170. addChip() reads this width to place the chip, so Init() has to run
    // first.
    const toolkit::Font& font = toolkit::FontLibrary::shared().get(mTextName->font, mTextName->fontSize);
    _fWidth = 50 + static_cast<float>(font.measureUtf8(name));
    if (auto* rect = gameObject().getComponent<engine::RectTransform>())
        rect->setSizeDelta({_fWidth, rect->sizeDelta().y});
}

LocaltionSearchWindow* LocaltionSearchWindow::I() {
    return engine::sceneInstance(cached_);
}

void LocaltionSearchWindow::searchOnMap(const std::string& text) {
    if (LocaltionScreen* screen = LocaltionScreen::I()) {
        screen->OnSearClick(text);
        screen->backName = kKey;
    }
    // The window is closed even when there is no map screen to search on.
    if (I())
        closeWindow(kKey);
}

void LocaltionSearchWindow::Awake() {
    engine::Handle<LocaltionSearchWindow> self = this;
    if (mBtnReturn)
        mBtnReturn->onClick.AddListener([] { closeWindow(kKey); });
    if (mBtnDel)
        mBtnDel->onClick.AddListener([self] {
            if (self)
                self->OnDelClick();
        });
    if (mBtnSearch)
        mBtnSearch->onClick.AddListener([self] {
            if (self)
                self->OnSearchClick();
        });
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapHot(), LocaltionUtil::kPageBody,
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (auto texts = textsOf(outcome, text); texts && self)
                                  self->startRoutine(self->layOutNextFrame(std::move(*texts), false));
                          });
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlMapHistory(), LocaltionUtil::kPageBody,
                          [self](HttpRequest::ResponseEnum outcome, const std::string& text) {
                              if (auto texts = textsOf(outcome, text); texts && self)
                                  self->startRoutine(self->layOutNextFrame(std::move(*texts), true));
                          });
}

// The texts are taken by value because the routine outlives the reply callback that starts it; a
// reference would dangle after the wait.
engine::Routine LocaltionSearchWindow::layOutNextFrame(std::vector<std::string> texts, bool history) {
    co_await engine::NextFrame{};
    if (history)
        ResetHistoryItemInfo(texts);
    else
        ResetItemInfo(texts);
}

bool LocaltionSearchWindow::addChip(engine::Transform* grid, ChipFlow& flow, const std::string& text) {
    engine::GameObject* chip = mObjHotItem.instantiate(grid);
    chip->setActive(true);
    auto* item = chip->getComponent<PlaceHotItem>();
    if (item)
        item->Init(text);
    // The width is known only once the chip exists, so the chip is created first and destroyed
    // again if the flow has no room for it. A chip without a PlaceHotItem counts as 50 wide.
    const auto at = flow.place(item ? item->width() : 50);
    if (!at) {
        chip->destroy();
        return false;
    }
    chip->transform().setLocalPosition({at->x, at->y, 0});
    return true;
}

void LocaltionSearchWindow::ResetItemInfo(const std::vector<std::string>& texts) {
    _gaps.clear();
    for (const std::string& text : texts)
        if (!addChip(mtfHotGrid, _gaps, text))
            break;
}

void LocaltionSearchWindow::ResetHistoryItemInfo(const std::vector<std::string>& texts) {
    // The flow and the old chips are cleared together; otherwise new chips would start again from
    // the first position on top of the old ones.
    _gaps_history.clear();
    if (mtfHistoryGrid)
        for (int i = 0; i < mtfHistoryGrid->childCount(); ++i)
            mtfHistoryGrid->child(i)->gameObject().destroy();
    for (const std::string& text : texts)
        if (!addChip(mtfHistoryGrid, _gaps_history, text))
            break;
}

void LocaltionSearchWindow::OnSearchClick() {
    // Copied before the window closes, since the input field belongs to the window; nothing after
    // closeWindow() touches a member.
    const std::string text = mInputField ? mInputField->text() : std::string();
    closeWindow(kKey);
    LocaltionScreen* screen = LocaltionScreen::I();
    if (screen == nullptr)
        return;
    screen->OnSearClick(text);
    screen->backName = kKey;
    // Sent from the map screen, which outlives this window.
    HttpRequest::PostJson(screen, HttpRequest::header(), UrlUtil::urlLocalSearch(), SearchJson{text});
}

void LocaltionSearchWindow::OnDelClick() {
    engine::Handle<LocaltionSearchWindow> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlDelHistoryAll_l(), "",
                          [self](HttpRequest::ResponseEnum outcome, const std::string&) {
                              // The chips go only after the service has answered the deletion with
                              // success, so a failed request leaves the history on display.
                              if (outcome != HttpRequest::ResponseEnum::Success || !self || !self->mtfHistoryGrid)
                                  return;
                              for (int i = 0; i < self->mtfHistoryGrid->childCount(); ++i)
                                  self->mtfHistoryGrid->child(i)->gameObject().destroy();
                              self->_gaps_history.clear();
                          });
}

void NoSearchResultWidow::Awake() {
    engine::Handle<NoSearchResultWidow> self = this;
    if (mBtnClose)
        mBtnClose->onClick.AddListener([self] {
            if (self)
                self->CloseClick();
        });
}

void NoSearchResultWidow::CloseClick() {
    // The key has to match the name that RefreshSearchResult() passes to CreateWindow().
    closeWindow(kKey);
}
