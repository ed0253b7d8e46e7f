#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

// Draws labels: lays the text out in its box and rasterises each glyph with the face that measured
// it. A label keeps its placed glyphs until its text or style changes (or it goes unused for a
// while), and each glyph is rasterised once into a small texture shared by every label that
// shows it: a steady screen costs one small copy per glyph, about what one copy per label from a
// texture of its own costs on the software renderer, and a label whose text changes rasterises
// only glyphs not seen before. A turned or scaled label is drawn from a finished texture of its own.
class TextPainter {
public:
    explicit TextPainter(SDL_Renderer* renderer);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    void draw(const TextDraw& label);
    // Drops labels and glyphs not drawn for `kKeepFrames` frames; call once after each frame.
    void endFrame();

    // What is kept between frames. The app keeps placed glyphs; the others are the benchmark's
    // baselines: every label kept as a finished texture (as turned labels always are), only the
    // glyph textures (every label laid out again on every draw), or nothing (every label laid out
    // and rasterised again on every draw). Changing it empties the caches.
    enum class Keep { Glyphs, FinishedLabels, GlyphTexturesOnly, Nothing };
    void setKeep(Keep keep);
    size_t cachedLabels() const { return cache_.size(); }
    size_t cachedGlyphs() const { return glyphs_.size(); }
    // Labels laid out so far: each cached one once, each uncached draw again.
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
    // A whole label in one texture, placed relative to its box.
    struct Finished {
        SDL_Texture* texture = nullptr;
        float offsetX = 0, offsetY = 0;  // texture's top-left corner relative to the box
        int width = 0, height = 0;
    };
    // A glyph's inked pixels only: the rows and columns a blended glyph leaves fully transparent
    // would change nothing on the frame.
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int inkX = 0, inkY = 0;  // where the ink starts in the glyph's full cell
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    struct GlyphKey {
        const void* face;
        char32_t cp;
        uint32_t rgba;
        bool operator==(const GlyphKey&) const = default;
    };
    struct GlyphKeyHash {
        size_t operator()(const GlyphKey& k) const;
    };
    // A glyph of a label: its texture's top-left corner relative to the box.
    struct PlacedGlyphTexture {
        Glyph* glyph;
        int x, y;
    };
    struct Entry {
        std::vector<PlacedGlyphTexture> glyphs;
        bool placed = false;
        SDL_Texture* texture = nullptr;  // of `finished`, made only for a turned or scaled label
        Finished finished;
        uint64_t lastFrame = 0;
    };
    void clear();
    Finished rasterise(const TextDraw& label) const;
    void blit(const Finished& finished, const TextDraw& label) const;
    std::vector<PlacedGlyphTexture> placeGlyphs(const TextDraw& label);
    Glyph* glyphOf(const toolkit::PlacedGlyph& g);
    void drawGlyphs(const std::vector<PlacedGlyphTexture>& glyphs, const TextDraw& label);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> cache_;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs_;
    Keep keep_ = Keep::Glyphs;
    uint64_t frame_ = 0;
    mutable uint64_t rasterised_ = 0;
};

}  // namespace render
