/*
 * Edits text held as UTF-8 in text_, with the caret counted in code points from 0 to the length. A
 * change decodes the text, alters it and ends in applyValue, which enforces the limit, updates the
 * visuals and reports the new text. Typing and edit keys count only while focused_ is set; a tap
 * sets it, and losing the selection clears it and fires onEndEdit.
 */
#include "toolkit/InputField.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "toolkit/UiRegistry.h"
#include "toolkit/Utf8.h"

namespace toolkit {

void InputField::applyValue(std::u32string value) {
    // The limit counts code points, not bytes. With a limit of 5, setText with 8 characters
    // arrives here with the caret at 8; 5 characters stay and the caret moves back to 5.
    if (characterLimit > 0 && static_cast<int>(value.size()) > characterLimit) {
        value.resize(static_cast<size_t>(characterLimit));
    }
    std::string utf8 = encodeUtf8(value);
    caret_ = std::min<int>(caret_, static_cast<int>(value.size()));
    if (utf8 == text_) {
        refreshVisuals();
        return;
    }
    text_ = std::move(utf8);
    refreshVisuals();
    // Fired last, so listeners see the new text in place; one that sets the same text again stops
    // at the comparison above.
    onValueChanged.Invoke(text_);
}

void InputField::setText(const std::string& value) {
    const std::u32string v = decodeUtf8(value);
    caret_ = static_cast<int>(v.size());
    applyValue(v);
}

void InputField::refreshVisuals() {
    if (textComponent != nullptr) {
        // Typed text is shown as typed, never read as markup.
        textComponent->supportRichText = false;
        textComponent->setText(text_);
    }
    if (placeholder != nullptr) {
        placeholder->gameObject().setActive(text_.empty());
    }
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || readOnly) {
        return;
    }
    // A second tap on a focused field must not enter it in the list twice.
    if (!focused_) {
        UiRegistry::of(scene()).focusedFields.push_back(this);
    }
    focused_ = true;
    caret_ = static_cast<int>(decodeUtf8(text_).size());
    if (auto* es = EventSystem::current(); es != nullptr && es->selected() != &gameObject()) {
        es->SetSelectedGameObject(&gameObject());
    }
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so a listener that deactivates the field again has no effect and
    // onEndEdit fires once.
    focused_ = false;
    auto& fields = UiRegistry::of(scene()).focusedFields;
    fields.erase(std::remove(fields.begin(), fields.end(), this), fields.end());
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& /*e*/) {
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_) {
        return;
    }
    std::u32string value = decodeUtf8(text_);
    for (char32_t ch : decodeUtf8(utf8)) {
        if (characterLimit > 0 && static_cast<int>(value.size()) >= characterLimit) {
            break;
        }
        if (ch < 0x20 && ch != U'\t') {
            continue;  // control characters never enter a one-line field
        }
        if (onValidateInput) {
            // The validator sees the text with the characters accepted so far; it may swap the new
            // one or drop it by returning 0.
            ch = onValidateInput(encodeUtf8(value), caret_, ch);
            if (ch == 0) {
                continue;
            }
        }
        // Typing "XY" into "ab" with the caret at 1 gives "aXYb" and a caret of 3. applyValue runs
        // once after the loop, so this is reported as one change.
        value.insert(value.begin() + caret_, ch);
        ++caret_;
    }
    applyValue(std::move(value));
}

void InputField::OnEditKey(EditKey key) {
    if (!focused_) {
        return;
    }
    std::u32string value = decodeUtf8(text_);
    const int size = static_cast<int>(value.size());
    switch (key) {
        case EditKey::Backspace:
            if (caret_ > 0) {
                value.erase(value.begin() + caret_ - 1);
                --caret_;
                applyValue(std::move(value));
            }
            break;
        case EditKey::Delete:
            if (caret_ < size) {
                value.erase(value.begin() + caret_);
                applyValue(std::move(value));
            }
            break;
        case EditKey::Left:
            caret_ = std::max(0, caret_ - 1);
            break;
        case EditKey::Right:
            caret_ = std::min(size, caret_ + 1);
            break;
        case EditKey::Home:
            caret_ = 0;
            break;
        case EditKey::End:
            caret_ = size;
            break;
        case EditKey::Return:
            onSubmit.Invoke(text_);
            // Clearing the selection leads through OnDeselect to DeactivateInputField, so
            // onEndEdit follows onSubmit. A field that is not the selected object has to be
            // deactivated directly.
            if (auto* es = EventSystem::current(); es != nullptr && es->selected() == &gameObject()) {
                es->SetSelectedGameObject(nullptr);
            } else {
                DeactivateInputField();
            }
            break;
    }
}

}  // namespace toolkit
