/*
 * Flips a two-entry toggle by tap or by code and redraws it as text, rotation or picture; the tap
 * handlers of a drop-down button and an input field sit beside it. Both ways of changing the
 * toggle redraw it and store the state before onClick runs, so a listener already reads the new
 * value.
 */
#include "ui/TwoStateButton.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "toolkit/Button.h"

void TwoStateButton::Awake() {
    if (auto* button = gameObject().getComponent<toolkit::Button>()) {
        engine::Handle<TwoStateButton> self = this;
        button->onClick.AddListener([self] {
            if (self)
                self->tapped();
        });
    }
    show(bOn_ ? 0 : 1);
}

void TwoStateButton::show(int entry) {
    if (isTxt) {
        if (mTxt != nullptr)
            mTxt->setText(mTxtWb[static_cast<size_t>(entry)]);
    } else if (isRot) {
        if (mImage != nullptr)
            mImage->transform().setLocalEulerAngles({0, 0, rot[static_cast<size_t>(entry)]});
    } else if (mImage != nullptr) {
        mImage->sprite = sprites[static_cast<size_t>(entry)];
    }
}

void TwoStateButton::tapped() {
    bOn_ = !bOn_;
    show(bOn_ ? 0 : 1);
    if (onClick)
        onClick();
}

void TwoStateButton::OnClickEvent(int on) {
    // Folds every non-zero argument into entry 1, so show cannot index past its two-element
    // arrays.
    const int entry = on == 0 ? 0 : 1;
    show(entry);
    bOn_ = entry == 0;
    if (onClick)
        onClick();
}

void DropdownButton::Awake() {
    if (auto* button = gameObject().getComponent<toolkit::Button>()) {
        button->onClick.AddListener([] {
            if (dropDownClick)
                dropDownClick();
        });
    }
}

void NewInputField::OnPointerClick(toolkit::PointerEventData& e) {
    if (isLockClick)
        toolkit::InputField::OnPointerClick(e);
    if (action_click)
        action_click();
}
