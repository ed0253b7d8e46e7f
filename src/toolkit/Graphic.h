#pragma once

#include "engine/Component.h"
#include "engine/RectTransform.h"
#include "toolkit/Color.h"

namespace toolkit {

// Base of everything a canvas draws (images, texts): a colour and whether it catches touches.
// A disabled graphic is neither drawn nor touched.
class Graphic : public engine::Component {
public:
    enum class Kind { Image, RawImage, Text };

    Color color = colors::white;
    // Touches stop at this graphic (and go to the handlers on it or its parents).
    bool raycastTarget = true;
    // Tint set by the widget that uses this graphic (a pressed button), on top of `color`.
    Color stateTint = colors::white;

    engine::RectTransform* rectTransform() const;
    Kind kind() const { return kind_; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    explicit Graphic(Kind kind) : kind_(kind) {}

private:
    Kind kind_;
};

}  // namespace toolkit
