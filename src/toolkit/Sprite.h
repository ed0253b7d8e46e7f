#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"

namespace toolkit {

// A picture ready to show in an image widget: RGBA pixels (rows top to bottom, kept readable) and
// the part of them it covers, measured from the lower-left corner, with its pivot.
struct Sprite {
    int width = 0;                     // pixels
    int height = 0;                    // pixels
    std::vector<uint8_t> rgba;         // width * height * 4 bytes
    engine::Vector2 rectOrigin{0, 0};  // lower-left corner of the covered part
    engine::Vector2 rectSize{0, 0};    // covered part, in pixels
    engine::Vector2 pivot{0, 0};       // (0, 0) = lower-left corner
    uint64_t id = 0;                   // unique for the run; renderers key their textures on it

    // A sprite over the whole of a width x height RGBA picture, pivot at its lower-left corner.
    static std::shared_ptr<Sprite> fromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A one-colour picture (placeholders, tests).
    static std::shared_ptr<Sprite> solid(int width, int height, uint8_t r, uint8_t g, uint8_t b,
                                         uint8_t a = 255);
};

}  // namespace toolkit
