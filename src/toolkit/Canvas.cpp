/*
 * Creates canvas roots and keeps the scene's UiRegistry sets in step with enabled groups and
 * masks, so the canvas walk can test membership before looking up a component.
 */
#include "toolkit/Canvas.h"

#include "engine/RectTransform.h"
#include "toolkit/UiRegistry.h"

namespace toolkit {

engine::GameObject* Canvas::createScreenCanvas(const std::string& name, int sortingOrder) {
    engine::GameObject* root = engine::GameObject::createUI(name);
    auto* rt = dynamic_cast<engine::RectTransform*>(&root->transform());
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({kCanvasWidth, kCanvasHeight});
    // With a centred pivot, placing the root at (375, 667) puts its lower-left corner on the
    // origin.
    rt->setAnchoredPosition({kCanvasWidth / 2, kCanvasHeight / 2});
    root->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return root;
}

void CanvasGroup::OnEnable() {
    UiRegistry::of(scene()).groups.insert(&gameObject());
}

void CanvasGroup::OnDisable() {
    UiRegistry::of(scene()).groups.erase(&gameObject());
}

void RectMask2D::OnEnable() {
    UiRegistry::of(scene()).masks.insert(&gameObject());
}

void RectMask2D::OnDisable() {
    UiRegistry::of(scene()).masks.erase(&gameObject());
}

void stretchToParent(engine::GameObject& object) {
    // An object without a RectTransform is left unchanged.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&object.transform())) {
        rt->setAnchors({0, 0}, {1, 1});
        rt->setSizeDelta({0, 0});
        rt->setAnchoredPosition({0, 0});
    }
}

}  // namespace toolkit
