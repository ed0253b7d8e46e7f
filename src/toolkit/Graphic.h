#pragma once

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "toolkit/Color.h"

namespace toolkit {

// Base of everything a canvas draws (images, texts): a colour and whether it catches touches.
// A disabled graphic is neither drawn nor touched.
class Graphic : public engine::Component {
public:
    Color color = colors::white;
    // Touches stop at this graphic (and go to the handlers on it or its parents).
    bool raycastTarget = true;

    engine::RectTransform* rectTransform() const;
};

}  // namespace toolkit
