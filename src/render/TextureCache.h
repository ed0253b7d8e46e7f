#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

namespace render {

// Destroys the textures of a painter's cache that were last drawn more than `keepFrames` frames
// before `frame`. Entries carry `texture` (SDL_Texture*, possibly none) and `lastFrame`.
template <class Map>
void dropUnusedTextures(Map& cache, uint64_t frame, uint64_t keepFrames) {
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastFrame > keepFrames) {
            if (it->second.texture != nullptr) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
