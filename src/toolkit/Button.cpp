/*
 * Turns pointer events into a press tint and a click callback, both gated by IsInteractable.
 */
#include "toolkit/Button.h"

#include "engine/GameObject.h"
#include "toolkit/Canvas.h"

namespace toolkit {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // Starts at the widget itself and climbs to the root; one enabled, uninteractable group on the
    // way blocks it, whatever inner groups say.
    for (engine::GameObject* g = &gameObject(); g != nullptr; g = g->parent()) {
        if (auto* group = g->getComponent<CanvasGroup>();
            group != nullptr && group->enabled() && !group->interactable) {
            return false;
        }
    }
    return true;
}

void Selectable::setPressed(bool pressed) {
    pressed_ = pressed;
    if (targetGraphic != nullptr) {
        targetGraphic->stateTint = pressed ? pressedColor : colors::white;
    }
}

void Selectable::OnPointerDown(PointerEventData& /*e*/) {
    setPressed(IsInteractable());
}

void Selectable::OnPointerUp(PointerEventData& /*e*/) {
    setPressed(false);
}

void Button::OnPointerClick(PointerEventData& /*e*/) {
    Press();
}

void Button::Press() {
    // Checked again at the click, since the state may have changed after the press.
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

}  // namespace toolkit
