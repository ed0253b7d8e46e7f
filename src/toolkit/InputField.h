#pragma once

#include <functional>
#include <string>

#include "toolkit/Button.h"
#include "toolkit/Text.h"

namespace toolkit {

// A one-line text field: a tap starts editing, typed text goes in at the caret, and each
// character passes the validator and the character limit first.
class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
public:
    Text* textComponent = nullptr;   // shows the value
    Graphic* placeholder = nullptr;  // shown while the value is empty
    int characterLimit = 0;          // characters (not bytes); 0 = no limit
    bool readOnly = false;

    // Called for each character typed with (text so far, caret index, character); returns the
    // character to insert, or 0 to refuse it.
    std::function<char32_t(const std::string& text, int caret, char32_t ch)> onValidateInput;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the value from code: the limit applies, validation does not; onValueChanged fires
    // when the value changes.
    void setText(const std::string& value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // A tap: starts editing. Subclasses may decide otherwise.
    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnEditKey(EditKey key) override;

    void Start() override { refreshVisuals(); }
    // A hidden field stops editing.
    void OnDisable() override { DeactivateInputField(); }

    int caret() const { return caret_; }

private:
    void applyValue(std::u32string value);
    void refreshVisuals();

    std::string text_;
    bool focused_ = false;
    int caret_ = 0;
};

}  // namespace toolkit
