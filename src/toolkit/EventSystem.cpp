/*
 * Turns the touches of each frame into calls on widget interfaces. A press finds the graphic under
 * the finger and records in presses_ which objects would take the click, the drag and the release;
 * later moves and the release of that finger work from this record, so a drag goes on after the
 * finger has left the widget. The focus is kept apart in selected_, and typed text and edit keys
 * go to the nearest text handler at or above that object.
 */
#include "toolkit/EventSystem.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "toolkit/CanvasWalk.h"
#include "toolkit/Graphic.h"
#include "toolkit/Layout.h"
#include "toolkit/UiRegistry.h"

namespace toolkit {

EventSystem* EventSystem::current() {
    static engine::Handle<EventSystem> cached;
    engine::Scene* scene = engine::Scene::current();
    if (scene == nullptr) {
        return nullptr;
    }
    // The cache outlives a scene, so it counts only if its object belongs to the current scene and
    // is not about to be destroyed; otherwise the scene is searched again.
    if (EventSystem* es = cached.get(); es != nullptr && &es->scene() == scene && !es->destroyPending()) {
        return es;
    }
    cached = scene->findObjectOfType<EventSystem>(true);
    return cached.get();
}

void EventSystem::Awake() {
    // The scene's input keeps the hook, which may be called when this component has gone; the
    // handle then gives null and the answer is false.
    engine::Handle<EventSystem> self(this);
    scene().input().setPointerOverUIHook([self](engine::Vector2 screen) {
        const EventSystem* es = self.get();
        return es != nullptr && es->isPointerOverUI(screen);
    });
}

void EventSystem::Update() {
    const engine::Input& input = scene().input();
    // Touches are in screen units from the lower-left corner, the same as canvas units.
    for (const engine::Touch& t : input.touches()) {
        switch (t.phase) {
            case engine::TouchPhase::Began:
                pointerDown(t.fingerId, t.position);
                break;
            case engine::TouchPhase::Moved:
                pointerMove(t.fingerId, t.position);
                break;
            case engine::TouchPhase::Ended:
                // The last stretch of movement is applied before the release, so a finger that
                // lifts 15 units from its press, with no move reported between, makes no tap under
                // the default threshold of 10.
                pointerMove(t.fingerId, t.position);
                pointerUp(t.fingerId, t.position);
                break;
            case engine::TouchPhase::Canceled:
                presses_.erase(t.fingerId);
                break;
            case engine::TouchPhase::Stationary:
                break;
        }
    }
    if (!input.inputString().empty()) {
        textInput(input.inputString());
    }
}

void EventSystem::LateUpdate() {
    LayoutRebuilder::RebuildScene(scene());
}

Graphic* EventSystem::raycast(engine::Vector2 position) const {
    Graphic* top = nullptr;
    forEachCanvasObject(scene(), [&](const CanvasVisit& v) {
        if (!v.blocksRaycasts) {
            return true;
        }
        const auto* graphics = UiRegistry::of(scene()).graphicsOf(*v.object);
        if (graphics == nullptr) {
            return true;
        }
        for (Graphic* g : *graphics) {
            // A later hit replaces an earlier one, so the topmost graphic comes out only if the
            // walk goes from back to front. A point outside the clip area misses even when it lies
            // in the rectangle.
            if (g->raycastTarget && v.clip.contains(position)) {
                if (auto* rt = g->rectTransform(); rt != nullptr && rectContains(*rt, position)) {
                    top = g;
                }
            }
        }
        return true;
    });
    return top;
}

bool EventSystem::isPointerPressedOnUI(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it != presses_.end() && it->second.onUI;
}

void EventSystem::SetSelectedGameObject(engine::GameObject* object) {
    engine::GameObject* old = selected_.get();
    if (old == object) {
        return;
    }
    // Set before the callbacks because they may ask for the new selection: Dropdown::OnDeselect
    // does so to tell its own options from other objects.
    selected_ = object;
    if (old != nullptr) {
        if (auto* h = findHandler<ISelectHandler>(old)) {
            h->OnDeselect();
        }
    }
    if (object != nullptr) {
        if (auto* h = findHandler<ISelectHandler>(object)) {
            h->OnSelect();
        }
    }
}

namespace {

template <class T>
engine::GameObject* objectOf(T* handler) {
    // The handler interfaces do not derive from Component, so it takes a run-time cast to reach
    // the component behind one. A null handler gives null.
    auto* component = dynamic_cast<engine::Component*>(handler);
    return component != nullptr ? &component->gameObject() : nullptr;
}

}  // namespace

void EventSystem::pointerDown(int pointerId, engine::Vector2 position) {
    Press press;
    press.data.pointerId = pointerId;
    press.data.position = position;
    press.data.pressPosition = position;
    Graphic* hit = raycast(position);
    press.onUI = hit != nullptr;
    engine::GameObject* hitObject = hit != nullptr ? &hit->gameObject() : nullptr;
    press.hit = hitObject;
    press.press = objectOf(findHandler<IPointerClickHandler>(hitObject));
    press.drag = objectOf(findHandler<IDragHandler>(hitObject));
    // Touching anything moves the focus to the selectable touched, or clears it.
    auto* selectable = findHandler<ISelectHandler>(hitObject);
    // The record is in the map before any callback runs, so isPointerPressedOnUI already answers
    // for this finger there, and OnPointerDown receives the stored data rather than a copy.
    auto& stored = presses_[pointerId] = press;
    SetSelectedGameObject(objectOf(selectable));
    if (auto* down = findHandler<IPointerDownHandler>(hitObject)) {
        stored.downUp = objectOf(down);
        down->OnPointerDown(stored.data);
    }
}

void EventSystem::pointerMove(int pointerId, engine::Vector2 position) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) {
        return;
    }
    Press& p = it->second;
    p.data.delta = position - p.data.position;
    p.data.position = position;
    engine::GameObject* dragObject = p.drag.get();
    if (dragObject == nullptr) {
        // Distance is taken from the press point, not from the last event: two steps of 6 in one
        // direction make 12, which passes a threshold of 10 and loses the tap.
        if ((position - p.data.pressPosition).magnitude() >= dragThreshold) {
            p.eligibleForClick = false;
        }
        return;
    }
    auto* handler = findHandler<IDragHandler>(dragObject);
    if (handler == nullptr) {
        return;
    }
    if (!p.data.dragging) {
        if ((position - p.data.pressPosition).magnitude() < dragThreshold) {
            return;
        }
        p.data.dragging = true;
        // A drag cancels the tap of the widget pressed.
        p.eligibleForClick = false;
        // delta holds just the latest step here; the whole way since the press is position minus
        // pressPosition.
        handler->OnBeginDrag(p.data);
    }
    handler->OnDrag(p.data);
}

void EventSystem::pointerUp(int pointerId, engine::Vector2 position) {
    auto it = presses_.find(pointerId);
    if (it == presses_.end()) {
        return;
    }
    // Copied and erased first, so callbacks find this finger already up and the record stays valid
    // whatever they do to presses_.
    Press p = it->second;
    presses_.erase(it);
    p.data.delta = position - p.data.position;
    p.data.position = position;
    if (engine::GameObject* down = p.downUp.get()) {
        if (auto* up = findHandler<IPointerUpHandler>(down)) {
            up->OnPointerUp(p.data);
        }
    }
    if (p.data.dragging) {
        if (engine::GameObject* dragObject = p.drag.get()) {
            if (auto* handler = findHandler<IDragHandler>(dragObject)) {
                handler->OnEndDrag(p.data);
            }
        }
    }
    engine::GameObject* pressed = p.press.get();
    if (pressed == nullptr || !p.eligibleForClick) {
        return;
    }
    // The graphics pressed and released may differ, but the click handler's object must be the
    // same: pressing a button's picture and letting go over another graphic inside that button is
    // still a tap.
    Graphic* hit = raycast(position);
    auto* releaseHandler = findHandler<IPointerClickHandler>(hit != nullptr ? &hit->gameObject() : nullptr);
    if (releaseHandler != nullptr && objectOf(releaseHandler) == pressed) {
        releaseHandler->OnPointerClick(p.data);
    }
}

void EventSystem::textInput(const std::string& utf8) {
    if (auto* h = findHandler<ITextInputHandler>(selected_.get())) {
        h->OnTextInput(utf8);
    }
}

void EventSystem::editKey(EditKey key) {
    if (auto* h = findHandler<ITextInputHandler>(selected_.get())) {
        h->OnEditKey(key);
    }
}

}  // namespace toolkit
