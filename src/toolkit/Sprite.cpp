/*
 * Builds sprites from raw pixels of four bytes each (red, green, blue, alpha); solid fills a
 * buffer and hands it to fromPixels, which checks the size and assigns the id.
 */
#include "toolkit/Sprite.h"

#include <atomic>
#include <stdexcept>

namespace toolkit {

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The signs are tested first because a negative size would wrap in the cast, which makes the
    // product size_t rather than int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        throw std::invalid_argument("sprite pixels do not match its size");
    }
    // Atomic, so sprites created on different threads get different ids.
    static std::atomic<uint64_t> nextId{1};
    auto sprite = std::make_shared<Sprite>();
    sprite->width = width;
    sprite->height = height;
    sprite->rgba = std::move(rgba);
    sprite->rectSize = {static_cast<float>(width), static_cast<float>(height)};
    sprite->id = nextId++;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::solid(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return fromPixels(width, height, std::move(pixels));
}

}  // namespace toolkit
