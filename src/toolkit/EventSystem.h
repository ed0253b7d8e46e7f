#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace toolkit {

class Graphic;

// One finger (or the mouse) as the widgets see it; positions in canvas units (y up).
struct PointerEventData {
    int pointerId = 0;
    engine::Vector2 position;
    engine::Vector2 pressPosition;
    engine::Vector2 delta;  // since the last event of this pointer
    bool dragging = false;
};

// Interfaces a widget implements to receive touches; the event system delivers each to the
// nearest implementer at or above the touched graphic.
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// A press and a release on the same widget, without a drag between them.
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& /*e*/) {}
    virtual void OnDrag(PointerEventData& e) = 0;
    virtual void OnEndDrag(PointerEventData& /*e*/) {}
};
// Widgets that can hold the focus (input fields take typed text while focused).
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};
enum class EditKey { Backspace, Delete, Return, Left, Right, Home, End };
struct ITextInputHandler {
    virtual ~ITextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

// Routes touches and typed text to the widgets of the current scene: finds the topmost graphic
// under a point, turns press/release on one widget into a tap and movement past a threshold into
// a drag, and keeps the focused widget. One per scene.
class EventSystem : public engine::Component {
public:
    // The scene's event system, or none.
    static EventSystem* current();

    // Movement in canvas units before a press becomes a drag.
    float dragThreshold = 10;

    // Installs the "is this touch over a UI element" test in the scene's input.
    void Awake() override;
    // Feeds the frame's touches and typed text from the scene's input to the widgets.
    void Update() override;
    // Runs the layout pass once a frame, drawn or not, so the next frame sees laid-out sizes.
    void LateUpdate() override;

    void pointerDown(int pointerId, engine::Vector2 position);
    void pointerMove(int pointerId, engine::Vector2 position);
    void pointerUp(int pointerId, engine::Vector2 position);
    void textInput(const std::string& utf8);
    void editKey(EditKey key);

    // The topmost graphic that takes touches at `position`, or none.
    Graphic* raycast(engine::Vector2 position) const;
    bool isPointerOverUI(engine::Vector2 position) const { return raycast(position) != nullptr; }
    // True while `pointerId` is down and was pressed on a widget.
    bool isPointerPressedOnUI(int pointerId) const;

    engine::GameObject* selected() const { return selected_.get(); }
    void SetSelectedGameObject(engine::GameObject* object);

private:
    struct Press {
        PointerEventData data;
        engine::Handle<engine::GameObject> hit;     // object of the graphic touched
        engine::Handle<engine::GameObject> press;   // click handler's object
        engine::Handle<engine::GameObject> drag;    // drag handler's object
        engine::Handle<engine::GameObject> downUp;  // pointer-down handler's object
        bool eligibleForClick = true;
        bool onUI = false;
    };
    std::map<int, Press> presses_;
    engine::Handle<engine::GameObject> selected_;
};

// The first active, enabled component of type T on `object` or its parents, or none.
template <class T>
T* findHandler(engine::GameObject* object) {
    for (engine::GameObject* g = object; g != nullptr; g = g->parent()) {
        for (const auto& c : g->components()) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && c->isActiveAndEnabled()) {
                return t;
            }
        }
    }
    return nullptr;
}

}  // namespace toolkit
