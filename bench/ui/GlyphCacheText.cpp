/*
 * Draws a label by copying one texture per glyph to the SDL renderer, so glyphs are rasterised
 * once while the label's layout is asked for again on each draw. Each placed glyph leads to a
 * face, then to a cached texture made on first use, then to a copy at a whole-pixel offset within
 * the label. The cache is shared by all labels drawn through one object and grows until that
 * object is destroyed, which must happen while the renderer still exists.
 */
#include "GlyphCacheText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "render/Display.h"
#include "toolkit/Font.h"
#include "toolkit/Text.h"

GlyphCacheText::~GlyphCacheText() {
    for (auto& [key, glyph] : glyphs_) {
        SDL_DestroyTexture(glyph.texture);
    }
}

const GlyphCacheText::Glyph& GlyphCacheText::glyphOf(TTF_Font* face, char32_t cp, uint32_t rgba) {
    // Colour is part of the key because it is baked into the texture: U+0041 in opaque white gives
    // 0x41FFFFFFFF.
    const auto key = std::make_pair(face, static_cast<uint64_t>(cp) << 32 | rgba);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) {
        return it->second;
    }
    Glyph glyph;
    const SDL_Color color{static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                          static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba)};
    if (SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, cp, color)) {
        // In the frame's own format, which SDL blends fastest.
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (converted != nullptr) {
            glyph.texture = SDL_CreateTextureFromSurface(renderer_, converted);
            glyph.width = converted->w;
            glyph.height = converted->h;
            SDL_FreeSurface(converted);
            SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
    }
    TTF_GlyphMetrics32(face, cp, &glyph.minX, nullptr, nullptr, nullptr, nullptr);
    // A glyph that failed to render is stored too, with a null texture, so it is not tried again.
    return glyphs_.emplace(key, glyph).first->second;
}

void GlyphCacheText::draw(const toolkit::Text& text) {
    engine::Vector3 c[4];
    dynamic_cast<const engine::RectTransform&>(text.gameObject().transform()).worldCorners(c);
    const float left = c[0].x;
    // World y grows upwards and SDL's downwards: at a design height of 1000, a top edge at 900
    // becomes 100.
    const float top = static_cast<float>(render::kDesignHeight) - c[1].y;
    for (const toolkit::PlacedGlyph& g : text.layout().glyphs) {
        if (g.cp == U' ' || g.cp == U'\t' || g.cp == U'\n') {
            continue;
        }
        TTF_Font* face = g.font->faceFor(g.cp);
        const uint32_t rgba =
            static_cast<uint32_t>(g.color.r) << 24 | g.color.g << 16 | g.color.b << 8 | g.color.a;
        const Glyph& glyph = glyphOf(face, g.cp, rgba);
        if (glyph.texture == nullptr) {
            continue;
        }
        // Where the label painter puts the glyph inside its label.
        const SDL_FRect dst{left + static_cast<float>(std::lround(g.x) + std::min(glyph.minX, 0)),
                            top + static_cast<float>(std::lround(g.baseline) - TTF_FontAscent(face)),
                            static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
        SDL_RenderCopyF(renderer_, glyph.texture, nullptr, &dst);
    }
}
