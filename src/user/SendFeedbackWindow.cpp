/*
 * Runs the feedback form: it counts the text, manages the photo tiles and sends everything in
 * sequence. Send takes the lock, SendNext starts one upload and is called again from that upload's
 * callback, and PostFeedback sends the record once no photo is left. A tile's uploadedName marks
 * it as done, so another try after a failure skips it. adImageTemplates is the state shared by
 * these steps: its size drives the tile limit and the button's look, and its handles may have gone
 * empty.
 */
#include "user/SendFeedbackWindow.h"

#include <algorithm>

#include "net/HttpRequest.h"
#include "net/UrlUtil.h"
#include "net/UserUtil.h"
#include "platform/HostBridge.h"
#include "platform/Log.h"
#include "toolkit/Utf8.h"
#include "ui/TotalViewMgr.h"
#include "user/AdImageTemplate.h"
#include "user/FeedbackPhotoUpload.h"
#include "user/ReplyDecode.h"
#include "user/UserCentreJson.h"
#include "user/UserWindows.h"

namespace {

// "{0}/{1}": the characters typed and the limit, 12/200.
std::string counterText(int length) {
    return std::to_string(length) + "/" + std::to_string(SendFeedbackWindow::MaxLimit);
}

}  // namespace

void SendFeedbackWindow::Awake() {
    inputField->characterLimit = MaxLimit;
    // A character is refused when it would make the text longer than the limit.
    inputField->onValidateInput = [this](const std::string& text, int, char32_t ch) -> char32_t {
        // Counts characters, not bytes: with 199 typed, 199 + 1 is not above 200 and the character
        // goes in; with 200 the result is 0, which refuses it.
        return toolkit::decodeUtf8(text).size() + 1 > static_cast<size_t>(MaxLimit) ? 0 : ch;
    };
    engine::Handle<SendFeedbackWindow> self = this;
    inputField->onValueChanged.AddListener([self](const std::string&) {
        if (!self)
            return;
        self->mTextNumCnt->setText(counterText(self->textLength()));
        self->SetBtnState();
    });
    mBtnSendFeedback->onClick.AddListener([self] {
        if (self)
            self->Send();
    });
    mBtnReturn->onClick.AddListener([] { userwindows::close("SendFeedbackWindow"); });
    // Must be set before Start adds the first tile, because AddTemplate passes it to the tile's
    // Init.
    jc = platform::HostBridge::current() != nullptr;
}

void SendFeedbackWindow::Start() {
    mTextNumCnt->setText(counterText(0));
    AddTemplate();
}

int SendFeedbackWindow::textLength() const {
    return static_cast<int>(toolkit::decodeUtf8(inputField->text()).size());
}

std::string SendFeedbackWindow::FreeTileName() const {
    // The search starts at the grid's child count and climbs past names in use: with two children
    // named 1 and 2 it finds 2 taken and returns 3.
    for (int n = mGrid->childCount();; ++n) {
        const std::string name = std::to_string(n);
        const bool used = std::any_of(adImageTemplates.begin(), adImageTemplates.end(),
                                      [&name](const auto& t) { return t && t->gameObject().name() == name; });
        if (!used)
            return name;
    }
}

void SendFeedbackWindow::AddTemplate() {
    // With four tiles a fifth is still added; with five the call does nothing.
    if (tileCount() > kMaxTiles - 1)
        return;
    const std::string name = FreeTileName();
    engine::GameObject* tile = mObjTemplate.instantiate(mGrid);
    tile->setName(name);
    tile->setActive(true);
    auto* item = tile->getComponent<AdImageTemplate>();
    item->Init(jc, this);
    adImageTemplates.emplace_back(item);
    SetBtnState();
}

void SendFeedbackWindow::RemoveFeedBackItem(AdImageTemplate* tile) {
    if (bLock)
        return;  // the photos of a send in flight stay as they are
    // The tile leaves the list before bNoneAdBtn looks at it, so only the remaining tiles decide
    // whether a new empty one is needed. Handles whose tile is already gone are dropped as well.
    std::erase_if(adImageTemplates, [tile](const auto& t) { return !t || t.get() == tile; });
    tile->gameObject().setActive(false);
    tile->gameObject().destroy();
    if (bNoneAdBtn())
        AddTemplate();
    SetBtnState();
}

bool SendFeedbackWindow::bNoneAdBtn() const {
    // An empty list also counts as true, so removing the last tile brings a fresh one.
    return std::all_of(adImageTemplates.begin(), adImageTemplates.end(),
                       [](const auto& t) { return t && t->bHaveImage; });
}

bool SendFeedbackWindow::canSend() const {
    // Start adds one tile without a photo, so two or more tiles stand for a picked photo.
    // Otherwise the text needs at least five characters.
    return tileCount() > 1 || textLength() >= kMinText;
}

void SendFeedbackWindow::SetBtnState() {
    // Only the look changes here and the button still takes taps, which is why Send tests canSend
    // again.
    const size_t look = canSend() ? 1 : 0;
    if (mImgBtn != nullptr) {
        if (sprites[look])
            mImgBtn->sprite = sprites[look];
        mImgBtn->color = btnColors[look];
    }
    if (mTxtBtn != nullptr)
        mTxtBtn->color = colors[look];
}

void SendFeedbackWindow::Send() {
    if (!canSend() || bLock)
        return;
    // Until this is released, further taps are ignored and RemoveFeedBackItem leaves the tiles
    // alone.
    bLock = true;
    SendNext();
}

void SendFeedbackWindow::SendNext() {
    // Each call scans from the first tile and starts at most one upload, so three new photos take
    // four calls, the last of which posts the feedback.
    for (const auto& tile : adImageTemplates) {
        if (!tile || !tile->bHaveImage || !tile->uploadedName.empty())
            continue;
        engine::Handle<SendFeedbackWindow> self = this;
        engine::Handle<AdImageTemplate> photo = tile;
        FeedbackPhotoUpload::Send(this, tile->photoAddress(), [self, photo](const std::string& uploaded) {
            if (!self)
                return;
            // An empty name means the upload failed; a tile that has gone meanwhile ends the send
            // in the same way.
            if (uploaded.empty() || !photo) {
                self->SendFailed();
                return;
            }
            // Stored before the next call, which would otherwise find the same photo again and
            // upload it once more.
            photo->uploadedName = uploaded;
            self->SendNext();
        });
        return;
    }
    // Reached when no photo is waiting, which includes feedback with text only.
    PostFeedback();
}

void SendFeedbackWindow::PostFeedback() {
    FeedbackJson record;
    record.appUser = UserUtil::UID;
    record.message = inputField->text();
    for (const auto& tile : adImageTemplates) {
        // Names are joined in tile order, so "a" and "b" become "a,b" with no comma at either end.
        if (tile && !tile->uploadedName.empty())
            record.imgPath += (record.imgPath.empty() ? "" : ",") + tile->uploadedName;
    }
    engine::Handle<SendFeedbackWindow> self = this;
    HttpRequest::PostJson(this, HttpRequest::header(), UrlUtil::urlFeedback(), record,
                          [self](HttpRequest::ResponseEnum outcome, const std::string&) {
                              if (!self)
                                  return;
                              if (outcome != HttpRequest::ResponseEnum::Success) {
                                  self->SendFailed();
                                  return;
                              }
                              self->bLock = false;
                              userwindows::close("SendFeedbackWindow");
                          });
}

void SendFeedbackWindow::SendFailed() {
    // Releasing the lock lets the next tap resume at the first photo that has no uploadedName.
    bLock = false;
    // The text and the photos stay for another try; the visitor is told it did not go.
    if (TotalViewMgr* toasts = TotalViewMgr::I())
        toasts->ShowTotal(kSendFailed);
}
