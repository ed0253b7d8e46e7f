#include "render/SpritePainter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "render/TextureCache.h"

namespace render {

SpritePainter::SpritePainter(SDL_Renderer* renderer) : renderer_(renderer) {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const uint32_t pixel = 0xFFFFFFFFu;
    if (white_ != nullptr) {
        SDL_UpdateTexture(white_, nullptr, &pixel, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
}

SpritePainter::~SpritePainter() {
    for (auto& [id, entry] : textures_) {
        SDL_DestroyTexture(entry.texture);
    }
    if (white_ != nullptr) {
        SDL_DestroyTexture(white_);
    }
}

SDL_Texture* SpritePainter::textureOf(const toolkit::Sprite& sprite) {
    auto it = textures_.find(sprite.id);
    if (it == textures_.end()) {
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 sprite.width, sprite.height);
        if (texture == nullptr) {
            return nullptr;
        }
        SDL_UpdateTexture(texture, nullptr, sprite.rgba.data(), sprite.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = textures_.emplace(sprite.id, Entry{texture, frame_}).first;
    }
    it->second.lastFrame = frame_;
    return it->second.texture;
}

void SpritePainter::draw(const QuadDraw& quad, const toolkit::Sprite* sprite) {
    if (quad.color.a == 0 || quad.width == 0 || quad.height == 0) {
        return;
    }
    SDL_Texture* texture = white_;
    SDL_Rect source{0, 0, 1, 1};
    if (sprite != nullptr && sprite->width > 0) {
        texture = textureOf(*sprite);
        // The sprite's rect is measured from the picture's lower-left corner; texture rows run down.
        const float x0 = sprite->rectOrigin.x + sprite->rectSize.x * std::clamp(quad.uvMin.x, 0.0f, 1.0f);
        const float x1 = sprite->rectOrigin.x + sprite->rectSize.x * std::clamp(quad.uvMax.x, 0.0f, 1.0f);
        const float y0 = sprite->rectOrigin.y + sprite->rectSize.y * std::clamp(quad.uvMin.y, 0.0f, 1.0f);
        const float y1 = sprite->rectOrigin.y + sprite->rectSize.y * std::clamp(quad.uvMax.y, 0.0f, 1.0f);
        source =
            SDL_Rect{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(sprite->height - y1)),
                     std::max(1, static_cast<int>(std::lround(x1 - x0))),
                     std::max(1, static_cast<int>(std::lround(y1 - y0)))};
    }
    if (texture == nullptr) {
        return;
    }
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    // Negative sizes mirror the picture, as a negative scale does.
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_FRect dst{quad.x, quad.y, quad.width, quad.height};
    if (dst.w < 0) {
        dst.x += dst.w;
        dst.w = -dst.w;
        flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_HORIZONTAL);
    }
    if (dst.h < 0) {
        dst.y += dst.h;
        dst.h = -dst.h;
        flip = static_cast<SDL_RendererFlip>(flip | SDL_FLIP_VERTICAL);
    }
    // The plain copy is much cheaper on the software renderer; rotation and mirroring need the other.
    if (quad.angle == 0 && flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(renderer_, texture, &source, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, texture, &source, &dst, quad.angle, nullptr, flip);
    }
}

void SpritePainter::endFrame() {
    ++frame_;
    dropUnusedTextures(textures_, frame_, kKeepFrames);
}

}  // namespace render
