#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "toolkit/Image.h"
#include "toolkit/InputField.h"
#include "toolkit/Sprite.h"
#include "toolkit/Text.h"

// A toggle: entry 0 stands for on, entry 1 for off, shown by label text, image rotation or
// picture. Sits on an object with a toolkit::Button.
class TwoStateButton : public engine::Component {
public:
    bool isTxt = false;
    bool isRot = false;
    toolkit::Text* mTxt = nullptr;
    std::array<std::string, 2> mTxtWb;
    toolkit::Image* mImage = nullptr;
    std::array<std::shared_ptr<toolkit::Sprite>, 2> sprites;
    std::array<float, 2> rot{0, 0};
    std::function<void()> onClick;

    // The state; the scene sets the starting value with setOn before the button is created.
    bool bOn() const { return bOn_; }
    void setOn(bool on) { bOn_ = on; }

    void Awake() override;
    // Sets the state by code: shows entry `on` (0 or 1), bOn becomes its opposite, onClick runs.
    void OnClickEvent(int on);

private:
    void show(int entry);
    void tapped();
    bool bOn_ = true;
};

// Opens the classification drop-down of the search results window when that window is live.
class DropdownButton : public engine::Component {
public:
    // The results window's DropDownClick; set by that window, none while it is not live.
    static inline std::function<void()> dropDownClick;
    void Awake() override;
};

// An input field whose tap starts editing only when isLockClick is set, and then runs
// action_click when there is one.
class NewInputField : public toolkit::InputField {
public:
    bool isLockClick = false;
    std::function<void()> action_click;
    void OnPointerClick(toolkit::PointerEventData& e) override;
};
