#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace toolkit {
class Text;
}

// The usual alternative to keeping finished labels: every glyph is rasterised once into a texture
// of its own, and each frame every label is laid out again and drawn glyph by glyph.
class GlyphCacheText {
public:
    explicit GlyphCacheText(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~GlyphCacheText();
    GlyphCacheText(const GlyphCacheText&) = delete;
    GlyphCacheText& operator=(const GlyphCacheText&) = delete;

    // Draws an unrotated label at its place on the design surface.
    void draw(const toolkit::Text& text);

private:
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, minX = 0;
    };
    const Glyph& glyphOf(_TTF_Font* face, char32_t cp, uint32_t rgba);

    SDL_Renderer* renderer_;
    struct KeyHash {
        size_t operator()(const std::pair<_TTF_Font*, uint64_t>& k) const {
            return std::hash<const void*>{}(k.first) ^ std::hash<uint64_t>{}(k.second);
        }
    };
    std::unordered_map<std::pair<_TTF_Font*, uint64_t>, Glyph, KeyHash> glyphs_;
};
