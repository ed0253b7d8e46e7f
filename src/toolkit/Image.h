#pragma once

#include <memory>

#include "engine/Math.h"
#include "toolkit/Graphic.h"
#include "toolkit/Sprite.h"

namespace toolkit {

// Shows a sprite stretched over its rectangle, tinted by its colour; without a sprite it is a
// plain coloured rectangle.
class Image : public Graphic {
public:
    Image() : Graphic(Kind::Image) {}
    std::shared_ptr<Sprite> sprite;
    // Keeps the sprite's proportions inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();
};

// Shows a picture's texture (any part of it, by uvRect) over its rectangle.
class RawImage : public Graphic {
public:
    RawImage() : Graphic(Kind::RawImage) {}
    std::shared_ptr<Sprite> texture;
    // Part of the texture shown, in 0..1 units from its lower-left corner.
    engine::Vector2 uvMin{0, 0};
    engine::Vector2 uvMax{1, 1};

    void SetNativeSize();
};

}  // namespace toolkit
