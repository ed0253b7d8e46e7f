#include "toolkit/Graphic.h"

#include "engine/GameObject.h"
#include "toolkit/UiRegistry.h"

namespace toolkit {

void Graphic::OnEnable() {
    // Only UI objects (with a rectangle) are drawn and touched.
    if (rectTransform() != nullptr) {
        UiRegistry::of(scene()).addGraphic(this);
    }
}

void Graphic::OnDisable() {
    UiRegistry::of(scene()).removeGraphic(this);
}

engine::RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<engine::RectTransform*>(&gameObject().transform());
}

}  // namespace toolkit
