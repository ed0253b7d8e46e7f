#pragma once

#include "engine/Component.h"
#include "toolkit/EventSystem.h"
#include "toolkit/Graphic.h"
#include "toolkit/UnityEvent.h"

namespace toolkit {

// Base of the widgets a person operates; an uninteractable one (or one under an uninteractable
// canvas group) ignores touches.
class Selectable : public engine::Component, public ISelectHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;

    bool IsInteractable() const;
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
