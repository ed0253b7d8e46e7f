/*
 * Decodes a picture, scales it to fit a square, lays it on white and encodes it as a JPEG held in
 * a string. The encoder writes through a small SDL stream whose write callback appends to that
 * string, so no output size has to be guessed beforehand. A step that fails gives nullopt, and the
 * surfaces free themselves on each return.
 */
#include "render/PictureShrink.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "render/PictureCodec.h"

namespace render {

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Appends what SDL writes to a string.
size_t writeToString(SDL_RWops* context, const void* data, size_t size, size_t count) {
    // The stream carries a pointer to the caller's string, which must outlive the stream.
    auto* out = static_cast<std::string*>(context->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 noSize(SDL_RWops*) {
    return -1;
}
Sint64 noSeek(SDL_RWops*, Sint64, int) {
    return -1;
}

}  // namespace

std::optional<std::string> shrinkToJpeg(std::string_view bytes, int maxSide, int quality) {
    const auto picture = decodePicture(bytes);
    if (picture == nullptr || maxSide <= 0) {
        return std::nullopt;
    }
    // This surface borrows the sprite's pixels without copying them, so `picture` has to stay
    // alive as long as it does.
    Surface source(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture->rgba.data()), picture->width,
                                                      picture->height, 32, picture->width * 4,
                                                      SDL_PIXELFORMAT_RGBA32));
    if (!source) {
        return std::nullopt;
    }
    // With maxSide 1000, 4000x1000 gets scale 0.25 and becomes 1000x250. A 5000x1 strip would
    // round to height 0, hence the floor of 1.
    const double scale = std::min(1.0, static_cast<double>(maxSide) / std::max(picture->width, picture->height));
    const int w = std::max(1, static_cast<int>(std::lround(picture->width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(picture->height * scale)));
    // JPEG has no alpha: the picture is laid on white first.
    Surface target(SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24));
    if (!target) {
        return std::nullopt;
    }
    SDL_FillRect(target.get(), nullptr, SDL_MapRGB(target->format, 255, 255, 255));
    SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect to{0, 0, w, h};
    if (SDL_BlitScaled(source.get(), nullptr, target.get(), &to) != 0) {
        return std::nullopt;
    }
    std::string out;
    SDL_RWops* writer = SDL_AllocRW();
    if (writer == nullptr) {
        return std::nullopt;
    }
    writer->write = writeToString;
    writer->size = noSize;
    writer->seek = noSeek;
    writer->hidden.unknown.data1 = &out;
    // The 0 leaves the stream open: its close callback is not set, and SDL_FreeRW releases it
    // below.
    const int rc = IMG_SaveJPG_RW(target.get(), writer, 0, std::clamp(quality, 1, 100));
    SDL_FreeRW(writer);
    if (rc != 0 || out.empty()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace render
