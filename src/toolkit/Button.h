#pragma once

#include "engine/Component.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Graphic.h"
#include "toolkit/UnityEvent.h"

namespace toolkit {

// Base of the widgets a person operates; an uninteractable one (or one under an uninteractable
// canvas group) ignores touches.
class Selectable : public engine::Component,
                   public ISelectHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    // Tint of the target graphic while a finger holds the widget down.
    Color pressedColor{200, 200, 200, 255};

    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDisable() override { setPressed(false); }

private:
    void setPressed(bool pressed);
    bool pressed_ = false;
};

// A button: a press and release on it, without dragging in between, is a tap and fires onClick.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Fires onClick as a tap would (automation, keyboard).
    void Press();
};

}  // namespace toolkit
