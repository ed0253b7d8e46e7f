#pragma once

#include <cstdint>
#include <unordered_map>

#include "toolkit/Color.h"
#include "toolkit/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// A quad to fill in design units (x right, y down): position of its top-left corner before
// rotation, size, clockwise rotation about its centre.
struct QuadDraw {
    float x = 0, y = 0, width = 0, height = 0;
    float angle = 0;
    toolkit::Color color = toolkit::colors::white;
    // Part of the sprite's covered rectangle shown, 0..1 from its lower-left corner.
    engine::Vector2 uvMin{0, 0};
    engine::Vector2 uvMax{1, 1};
};

// Draws pictures and plain quads; each sprite's texture is made once from its pixels and dropped
// when the sprite has not been drawn for a while.
class SpritePainter {
public:
    explicit SpritePainter(SDL_Renderer* renderer);
    ~SpritePainter();
    SpritePainter(const SpritePainter&) = delete;
    SpritePainter& operator=(const SpritePainter&) = delete;

    // Draws the sprite's covered part stretched over the quad, tinted by the quad's colour; a
    // sprite of none fills the quad with the colour.
    void draw(const QuadDraw& quad, const toolkit::Sprite* sprite);
    void endFrame();
    size_t cachedTextures() const { return textures_.size(); }
    // The sprite's texture, made on first use and kept while it is drawn.
    SDL_Texture* textureOf(const toolkit::Sprite& sprite);

    static constexpr uint64_t kKeepFrames = 300;

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t lastFrame = 0;
    };
    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    std::unordered_map<uint64_t, Entry> textures_;
    uint64_t frame_ = 0;
};

}  // namespace render
