#include "toolkit/Graphic.h"

#include "engine/GameObject.h"

namespace toolkit {

engine::RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<engine::RectTransform*>(&gameObject().transform());
}

}  // namespace toolkit
