#pragma once

#include <string>
#include <vector>

#include "engine/Handle.h"
#include "toolkit/Button.h"
#include "toolkit/Text.h"

namespace toolkit {

// A drop-down: shows the chosen option's text; a tap opens the list of options under it, and a
// tap on an option chooses it and closes the list.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
    };
    std::vector<OptionData> options;
    Text* captionText = nullptr;
    float itemHeight = 60;
    Color listColor = colors::white;
    Color itemTextColor = colors::black;
    int itemFontSize = 26;
    Event<int> onValueChanged;

    int value() const { return value_; }
    // Chooses option `v` (clamped to the options); onValueChanged fires when it changes.
    void setValue(int v);
    // Chooses without firing onValueChanged.
    void SetValueWithoutNotify(int v);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    void RefreshShownValue();

    bool isExpanded() const { return static_cast<bool>(list_); }
    void Show();
    void Hide();
    // The list's option buttons while it is open (tests, automation).
    engine::GameObject* listObject() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;
    // A touch anywhere but the list closes it.
    void OnDeselect() override;
    void OnDisable() override { Hide(); }

private:
    int value_ = 0;
    engine::Handle<engine::GameObject> list_;
};

}  // namespace toolkit
