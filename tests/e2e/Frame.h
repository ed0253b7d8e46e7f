#pragma once

#include <functional>
#include <memory>
#include <string>

#include "render/PictureCodec.h"
#include "toolkit/Sprite.h"

namespace e2e {

// A screenshot as a person looks at it: regions of pixels and what they look like.
struct Frame {
    std::shared_ptr<toolkit::Sprite> picture;

    static Frame load(const std::string& path) { return Frame{render::loadPicture(path)}; }
    explicit operator bool() const { return picture != nullptr; }

    struct Pixel {
        int r, g, b;
        int brightness() const { return (r + g + b) / 3; }
    };
    Pixel at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * picture->width + x) * 4;
        return {picture->rgba[i], picture->rgba[i + 1], picture->rgba[i + 2]};
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) (top-left origin) that pass `test`.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Pixel)>& test) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(picture->height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(picture->width, x1); ++x) {
                n += test(at(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
    int area(int x0, int y0, int x1, int y1) const {
        return std::max(0, std::min(picture->width, x1) - std::max(0, x0)) *
               std::max(0, std::min(picture->height, y1) - std::max(0, y0));
    }
};

inline bool dark(Frame::Pixel p) {
    return p.brightness() < 100;
}
inline bool light(Frame::Pixel p) {
    return p.brightness() > 235;
}
inline bool blue(Frame::Pixel p) {
    return p.b > 200 && p.r < 100;
}

}  // namespace e2e
