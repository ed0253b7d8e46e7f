#include "render/PictureCodec.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <stdexcept>

#include "render/PictureSize.h"

namespace render {

namespace {

std::shared_ptr<toolkit::Sprite> spriteOf(SDL_Surface* loaded) {
    if (loaded == nullptr) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr || rgba->w <= 0 || rgba->h <= 0) {
        SDL_FreeSurface(rgba);
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy_n(row, rgba->w * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    auto sprite = toolkit::Sprite::fromPixels(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return sprite;
}

}  // namespace

std::shared_ptr<toolkit::Sprite> decodePicture(std::string_view bytes) {
    // Only the formats a cover or icon comes in, and only of a size worth showing: the header is
    // checked before the decoder allocates what it declares.
    const auto size = declaredPictureSize(bytes);
    if (!size || !pictureSizeAcceptable(*size)) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    return spriteOf(IMG_Load_RW(rw, 1));
}

std::shared_ptr<toolkit::Sprite> loadPicture(const std::string& path) {
    return spriteOf(IMG_Load(path.c_str()));
}

std::string encodePng(int width, int height, const uint8_t* rgba) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        throw std::runtime_error(std::string("cannot wrap pixels: ") + SDL_GetError());
    }
    // Pixels that do not compress come out larger than they are: a filter byte a row, zlib's few bytes
    // per stored block and a chunk header per IDAT chunk; a hundredth more and the headers bound that.
    const size_t raw = static_cast<size_t>(width) * height * 4;
    const size_t capacity = raw + static_cast<size_t>(height) + raw / 100 + 4096;
    std::string buffer(capacity, '\0');
    SDL_RWops* mem = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    const int rc = IMG_SavePNG_RW(surface, mem, 0);
    const Sint64 written = SDL_RWtell(mem);
    SDL_RWclose(mem);
    SDL_FreeSurface(surface);
    // A write that filled the buffer may have been cut short.
    if (rc != 0 || written <= 0 || static_cast<size_t>(written) >= capacity) {
        throw std::runtime_error(std::string("cannot encode PNG: ") + IMG_GetError());
    }
    buffer.resize(static_cast<size_t>(written));
    return buffer;
}

}  // namespace render
