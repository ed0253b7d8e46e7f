#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "toolkit/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace render {

// Where and how one label is drawn this frame, in design units (x right, y down).
struct TextDraw {
    std::string text;
    bool richText = true;
    toolkit::TextStyle style;
    float x = 0, y = 0;           // top-left corner of the label's box
    float width = 0, height = 0;  // the box
    float angle = 0;              // clockwise degrees about the box centre
    float scaleX = 1, scaleY = 1;
    uint8_t alpha = 255;
};

// Draws labels: lays the text out in its box, rasterises each glyph with the face that measured
// it, and keeps the finished label as a texture until its text or style changes (or it goes
// unused for a while), so a steady screen costs one texture copy per label.
class TextPainter {
public:
    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    void draw(const TextDraw& label);
    // Drops textures not drawn for `kKeepFrames` frames; call once after each frame.
    void endFrame();

    // Turned off, every label is rasterised again on every draw (the benchmark's baseline).
    void setCaching(bool on);
    size_t cachedLabels() const { return cache_.size(); }
    uint64_t rasterised() const { return rasterised_; }

    static constexpr uint64_t kKeepFrames = 120;

private:
    // What a finished label depends on; looked up with the draw itself, so a steady label costs a
    // hash and a comparison, not a key built per frame.
    struct Key {
        std::string text;
        bool richText = true;
        toolkit::TextStyle style;
        float width = 0, height = 0;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const Key& k) const;
        size_t operator()(const TextDraw& d) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const Key& a, const Key& b) const;
        bool operator()(const Key& a, const TextDraw& b) const;
        bool operator()(const TextDraw& a, const Key& b) const { return (*this)(b, a); }
    };
    struct Entry {
        SDL_Texture* texture = nullptr;
        float offsetX = 0, offsetY = 0;  // texture's top-left corner relative to the box
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    Entry rasterise(const TextDraw& label) const;
    void blit(const Entry& entry, const TextDraw& label) const;

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> cache_;
    bool caching_ = true;
    uint64_t frame_ = 0;
    mutable uint64_t rasterised_ = 0;
};

}  // namespace render
