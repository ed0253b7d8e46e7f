/*
 * Runs one photo slot: a tap on an empty slot asks the host for a photo, the answer arrives as a
 * message, and a routine then loads and shows the picture. bLock marks the slot as filled; it
 * turns further taps into removal and makes late answers and loads end without effect.
 */
#include "user/AdImageTemplate.h"

#include "user/PhotoPick.h"
#include "user/SendFeedbackWindow.h"

void AdImageTemplate::Init(bool hostAvailable, SendFeedbackWindow* window) {
    androidJavaClass = hostAvailable;
    feedBackWindow = window;
}

void AdImageTemplate::Awake() {
    if (mObjDel != nullptr)
        mObjDel->setActive(false);
    engine::Handle<AdImageTemplate> self = this;
    mButton->onClick.AddListener([self] {
        if (self)
            self->Tap();
    });
    registerMessage(photopick::kAnswerMethod, [this](const std::string& text) { onImagePath(text); });
}

// Built from the same object name that Tap hands to OpenPhoto, so the object must keep its name
// between pick and load.
std::string AdImageTemplate::photoAddress() const {
    return photopick::photoAddress(gameObject().name());
}

void AdImageTemplate::Tap() {
    if (bLock) {
        if (SendFeedbackWindow* window = feedBackWindow.get())
            window->RemoveFeedBackItem(this);
        return;
    }
    if (androidJavaClass)
        photopick::OpenPhoto(gameObject().name());
}

void AdImageTemplate::onImagePath(const std::string& text) {
    if (photopick::isFailure(text) || bLock)
        return;
    engine::Handle<AdImageTemplate> self = this;
    startRoutine(photopick::LoadPicture(photoAddress(), [self](std::shared_ptr<toolkit::Sprite> picture) {
        // Checked again because the load takes time: the slot may be gone, the load may have given
        // no picture, or another load may have filled the slot first.
        if (!self || picture == nullptr || self->bLock)
            return;
        self->bLock = true;
        if (self->mObjDel != nullptr)
            self->mObjDel->setActive(true);
        if (self->mObjEmpty != nullptr)
            self->mObjEmpty->setActive(false);
        photopick::showSquare(*self->mImage, std::move(picture), kThumbSize);
        self->bHaveImage = true;
        if (SendFeedbackWindow* window = self->feedBackWindow.get())
            window->AddTemplate();
    }));
}
