#pragma once

#include <SDL2/SDL_render.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "toolkit/Color.h"
#include "toolkit/Sprite.h"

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
//
// Draws are gathered and sent in order: plain quads as rectangle fills (opaque ones without
// blending), consecutive pictures of one texture as one geometry call (on the software renderer,
// a copy each, from a stretched copy of the picture when it is drawn at one size frame after
// frame). Call `flush` before drawing on the renderer by other means or changing its clip.
class SpritePainter {
public:
    explicit SpritePainter(SDL_Renderer* renderer);
    ~SpritePainter();
    SpritePainter(const SpritePainter&) = delete;
    SpritePainter& operator=(const SpritePainter&) = delete;

    // Draws the sprite's covered part stretched over the quad, tinted by the quad's colour; a
    // sprite of none fills the quad with the colour.
    void draw(const QuadDraw& quad, const toolkit::Sprite* sprite);
    // Sends what is gathered to the renderer.
    void flush();
    // Flushes, then drops textures not drawn for `kKeepFrames` frames; call once after each frame.
    void endFrame();
    size_t cachedTextures() const { return textures_.size(); }
    size_t stretchedCopies() const { return scaled_.size(); }
    // The sprite's texture, made on first use and kept while it is drawn.
    SDL_Texture* textureOf(const toolkit::Sprite& sprite);
    // Pictures of one texture go out as one geometry call, except on the software renderer,
    // where each is a copy of its own; tests turn batches on to see both give the same pixels.
    void setGeometryBatches(bool on) {
        flush();
        geometryBatches_ = on;
    }
    // Renderer calls the gathered draws took so far (fills, geometry and copies).
    uint64_t calls() const { return calls_; }

    static constexpr uint64_t kKeepFrames = 300;

private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque
        uint64_t lastFrame = 0;
    };
    Entry* entryOf(const toolkit::Sprite& sprite);
    // On the software renderer, stretching a picture on every copy costs far more than copying
    // it: a picture drawn at one size frame after frame is drawn from a stretched copy of itself,
    // made the way the renderer stretches. None where the renderer would do otherwise.
    Entry* scaledCopy(const toolkit::Sprite& sprite, const Entry& entry, const SDL_Rect& source,
                      const SDL_FRect& dst);
    void fill(const QuadDraw& quad);

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> textures_;
    struct ScaledKey {
        uint64_t sprite;
        int width, height;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const {
            return std::hash<uint64_t>{}(k.sprite) ^ (std::hash<int>{}(k.width << 16 ^ k.height) << 1);
        }
    };
    std::unordered_map<ScaledKey, Entry, ScaledKeyHash> scaled_;
    bool software_ = false;
    bool geometryBatches_ = true;
    uint64_t frame_ = 0;
    uint64_t calls_ = 0;

    // What is gathered: rectangles of one colour, or quads of one texture.
    enum class Pending { None, Fills, Pictures };
    Pending pending_ = Pending::None;
    toolkit::Color fillColor_;
    std::vector<SDL_FRect> fills_;
    Entry* picture_ = nullptr;
    bool picturesOpaque_ = true;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace render
