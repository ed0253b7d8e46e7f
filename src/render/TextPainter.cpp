/*
 * Draws labels by one of two routes, picked on each draw. An upright, unscaled label is normally a
 * list of placed glyphs, copied one by one from textures that labels share. A turned or scaled one
 * is composed on a canvas in memory and copied as a single texture. Cached labels point into the
 * glyph cache and own only their finished texture. Both caches are stamped with the current frame
 * number when drawn, and ending the frame advances that number and drops what has gone unused, so
 * it has to run once per frame.
 */
#include "render/TextPainter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "render/TextureCache.h"
#include "toolkit/Font.h"

namespace render {

namespace {

// A label's key fields, read alike from a stored key and from a draw.
template <class Label>
size_t hashOf(const Label& l) {
    // Stored keys and draws must hash alike, or looking a label up by its draw would miss.
    // Position, angle, scale and alpha stay out, so a label that only moves or fades finds the
    // same entry.
    const toolkit::TextStyle& s = l.style;
    size_t h = std::hash<std::string_view>{}(l.text);
    // The shifts make the order of the fields count: a box of 10 by 20 and one of 20 by 10 mix
    // differently.
    const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(s.family));
    mix(static_cast<size_t>(s.size));
    // Alpha is widened before its shift because a value such as 200 moved up by 24 bits does not
    // fit a signed int.
    mix(static_cast<size_t>(s.color.r) | s.color.g << 8 | s.color.b << 16 |
        static_cast<size_t>(s.color.a) << 24);
    mix(static_cast<size_t>(s.align) | static_cast<size_t>(s.valign) << 4 | (s.wrap ? 1u : 0u) << 8 |
        (l.richText ? 1u : 0u) << 9);
    mix(std::hash<float>{}(s.lineSpacing));
    mix(std::hash<float>{}(l.width));
    mix(std::hash<float>{}(l.height));
    return h;
}

// Sizes are compared exactly, so a box that grows by a fraction of a unit counts as a new label.
template <class A, class B>
bool sameLabel(const A& a, const B& b) {
    return a.text == b.text && a.richText == b.richText && a.style == b.style && a.width == b.width &&
           a.height == b.height;
}

// Copies a glyph's pixels where they are more opaque than what is there: glyphs that overlap
// slightly keep both shapes, and transparent space never turns dark at the edges.
void composite(SDL_Surface* glyph, SDL_Surface* target, int left, int top) {
    SDL_LockSurface(target);
    SDL_LockSurface(glyph);
    for (int gy = 0; gy < glyph->h; ++gy) {
        const int ty = top + gy;
        if (ty < 0 || ty >= target->h) {
            continue;
        }
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) +
                                                            static_cast<size_t>(gy) * glyph->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                static_cast<size_t>(ty) * target->pitch);
        for (int gx = 0; gx < glyph->w; ++gx) {
            const int tx = left + gx;
            if (tx < 0 || tx >= target->w) {
                continue;
            }
            // Both surfaces are ARGB8888, like the offscreen frame: alpha in the top byte.
            const uint32_t p = src[gx];
            // Whole pixels are copied, never mixed: alpha 200 replaces 90, 90 leaves 200 alone,
            // and on a tie the earlier glyph stays.
            if ((p >> 24) > (dst[tx] >> 24)) {
                dst[tx] = p;
            }
        }
    }
    SDL_UnlockSurface(glyph);
    SDL_UnlockSurface(target);
}

// Both routes take their layout from here, so turning a label does not move its glyphs within the
// box.
toolkit::TextLayout layoutOf(const TextDraw& label) {
    const auto runs = label.richText ? toolkit::parseRichText(label.text) : toolkit::plainText(label.text);
    return toolkit::layoutText(runs, label.style, label.width, label.height);
}

bool isBlank(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\n';
}

// The smallest rectangle holding every pixel of a 32-bit picture whose alpha is not zero; empty
// when there is none.
SDL_Rect inkBounds(const SDL_Surface& picture) {
    const uint32_t alphaMask = picture.format->Amask;
    // The limits start inside out, so the first inked pixel sets all four; maxX still at -1
    // afterwards means no ink was found.
    int minX = picture.w, minY = picture.h, maxX = -1, maxY = -1;
    for (int y = 0; y < picture.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture.pixels) +
                                                            y * picture.pitch);
        for (int x = 0; x < picture.w; ++x) {
            if ((row[x] & alphaMask) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                // Rows are read downwards, so the latest inked row is the lowest and needs no
                // comparison.
                maxY = y;
            }
        }
    }
    // Both ends are included: ink in columns 3 to 7 is 7 - 3 + 1 = 5 wide.
    return maxX < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Top-left corner of a glyph's rendered picture relative to the label's box.
SDL_Point glyphCorner(const toolkit::PlacedGlyph& g, TTF_Font* face) {
    int minx = 0;
    TTF_GlyphMetrics32(face, g.cp, &minx, nullptr, nullptr, nullptr, nullptr);
    // A glyph that reaches left of the pen has its picture start that much earlier: x 10.4 with
    // minx -2 gives 10 - 2 = 8. A positive minx is ignored, as the picture then starts at the pen.
    // Vertically, the picture's top lies one ascent above the baseline.
    return {static_cast<int>(std::lround(g.x)) + std::min(minx, 0),
            static_cast<int>(std::lround(g.baseline)) - TTF_FontAscent(face)};
}

}  // namespace

size_t TextPainter::GlyphKeyHash::operator()(const GlyphKey& k) const {
    // The code point fills the upper 32 bits and the colour the lower, so the two cannot overlap.
    // Colour belongs to the key because it is rendered into the texture.
    return std::hash<const void*>{}(k.face) ^
           (std::hash<uint64_t>{}(static_cast<uint64_t>(k.cp) << 32 | k.rgba) << 1);
}

size_t TextPainter::KeyHash::operator()(const Key& k) const {
    return hashOf(k);
}

size_t TextPainter::KeyHash::operator()(const TextDraw& d) const {
    return hashOf(d);
}

bool TextPainter::KeyEqual::operator()(const Key& a, const Key& b) const {
    return sameLabel(a, b);
}

bool TextPainter::KeyEqual::operator()(const Key& a, const TextDraw& b) const {
    return sameLabel(a, b);
}

TextPainter::TextPainter(SDL_Renderer* renderer) : renderer_(renderer) {}

// SDL textures belong to their renderer, so the painter must be destroyed before the renderer is.
TextPainter::~TextPainter() {
    clear();
}

void TextPainter::setKeep(Keep keep) {
    keep_ = keep;
    // This happens even when the mode is set to what it already was.
    clear();
}

// A label's texture and the one in its finished picture are the same handle, so it is destroyed
// once. Glyph textures are released only through the glyph cache, since labels merely point at
// them.
void TextPainter::clear() {
    for (auto& [key, entry] : cache_) {
        if (entry.texture != nullptr) {
            SDL_DestroyTexture(entry.texture);
        }
    }
    cache_.clear();
    for (auto& [key, glyph] : glyphs_) {
        if (glyph.texture != nullptr) {
            SDL_DestroyTexture(glyph.texture);
        }
    }
    glyphs_.clear();
}

TextPainter::Finished TextPainter::rasterise(const TextDraw& label) const {
    // Counted before the layout is looked at, so a label without glyphs counts too.
    ++rasterised_;
    Finished entry;
    const toolkit::TextLayout layout = layoutOf(label);
    if (layout.glyphs.empty()) {
        return entry;
    }
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const toolkit::PlacedGlyph& g : layout.glyphs) {
        TTF_Font* face = g.font->faceFor(g.cp);
        const float top = g.baseline - static_cast<float>(TTF_FontAscent(face));
        // Two units on either side leave room for ink that leans past the advance; composite cuts
        // off what reaches further.
        minX = std::min(minX, g.x - 2);
        maxX = std::max(maxX, g.x + static_cast<float>(g.advance) + 2);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top + static_cast<float>(TTF_FontHeight(face)));
    }
    // Rounding outwards keeps partly covered pixels: minX -1.5 and maxX 40.2 give left -2 and
    // width 41 + 2 = 43.
    const int left = static_cast<int>(std::floor(minX));
    const int top = static_cast<int>(std::floor(minY));
    const int width = static_cast<int>(std::ceil(maxX)) - left;
    const int height = static_cast<int>(std::ceil(maxY)) - top;
    // A label beyond 8192 either way is not drawn: the result carries no texture, and blit returns
    // at once for that.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        return entry;
    }
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas == nullptr) {
        return entry;
    }
    // composite compares alphas with what is already there, so the canvas has to start fully
    // transparent.
    SDL_FillRect(canvas, nullptr, 0);
    for (const toolkit::PlacedGlyph& g : layout.glyphs) {
        if (isBlank(g.cp)) {
            continue;
        }
        TTF_Font* face = g.font->faceFor(g.cp);
        const SDL_Color color{g.color.r, g.color.g, g.color.b, g.color.a};
        SDL_Surface* glyph = TTF_RenderGlyph32_Blended(face, g.cp, color);
        // A glyph that fails to render leaves a gap, and the rest of the label is still drawn.
        if (glyph == nullptr) {
            continue;
        }
        const SDL_Point corner = glyphCorner(g, face);
        // The corner is relative to the box and the canvas starts at left, top: a corner at 8 with
        // left at -2 lands in column 10.
        composite(glyph, canvas, corner.x - left, corner.y - top);
        SDL_FreeSurface(glyph);
    }
    // The caller owns this texture: draw either caches it or destroys it after use.
    entry.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    SDL_FreeSurface(canvas);
    if (entry.texture != nullptr) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    }
    entry.offsetX = static_cast<float>(left);
    entry.offsetY = static_cast<float>(top);
    entry.width = width;
    entry.height = height;
    return entry;
}

// The returned pointer survives later insertions, because unordered_map does not move its
// elements, and ends with the glyph's own erasure. A new glyph has lastFrame 0 until drawGlyphs
// stamps it, so placing and drawing belong in the same frame.
TextPainter::Glyph* TextPainter::glyphOf(const toolkit::PlacedGlyph& g) {
    TTF_Font* face = g.font->faceFor(g.cp);
    const GlyphKey key{face, g.cp,
                       static_cast<uint32_t>(g.color.r) << 24 | static_cast<uint32_t>(g.color.g) << 16 |
                           static_cast<uint32_t>(g.color.b) << 8 | g.color.a};
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        Glyph glyph;
        const SDL_Color color{g.color.r, g.color.g, g.color.b, g.color.a};
        if (SDL_Surface* rendered = TTF_RenderGlyph32_Blended(face, g.cp, color)) {
            const SDL_Rect ink = inkBounds(*rendered);
            if (ink.w > 0 && ink.h > 0) {
                // Address of the first inked pixel, at 4 bytes a pixel: ink at column 3, row 2
                // with a pitch of 64 starts at byte 2 * 64 + 3 * 4 = 140.
                auto* first = static_cast<uint8_t*>(rendered->pixels) + ink.y * rendered->pitch + ink.x * 4;
                // This surface is a window onto the pixels of `rendered`, hence the full picture's
                // pitch. It must be finished with before `rendered` is freed.
                if (SDL_Surface* inked = SDL_CreateRGBSurfaceWithFormatFrom(
                        first, ink.w, ink.h, 32, rendered->pitch, rendered->format->format)) {
                    glyph.texture = SDL_CreateTextureFromSurface(renderer_, inked);
                    SDL_FreeSurface(inked);
                }
            }
            glyph.inkX = ink.x;
            glyph.inkY = ink.y;
            glyph.width = ink.w;
            glyph.height = ink.h;
            SDL_FreeSurface(rendered);
        }
        if (glyph.texture != nullptr) {
            SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
        }
        // A glyph without ink, or one that failed, is stored as well, with a null texture that
        // placeGlyphs skips.
        it = glyphs_.emplace(key, glyph).first;
    }
    return &it->second;
}

std::vector<TextPainter::PlacedGlyphTexture> TextPainter::placeGlyphs(const TextDraw& label) {
    ++rasterised_;
    std::vector<PlacedGlyphTexture> placed;
    for (const toolkit::PlacedGlyph& g : layoutOf(label).glyphs) {
        if (isBlank(g.cp)) {
            continue;
        }
        Glyph* glyph = glyphOf(g);
        if (glyph->texture == nullptr) {
            continue;
        }
        const SDL_Point corner = glyphCorner(g, g.font->faceFor(g.cp));
        // The texture holds only the ink, so its start is added back: a corner at 8 with inkX 3
        // puts the texture at 11.
        placed.push_back({glyph, corner.x + glyph->inkX, corner.y + glyph->inkY});
    }
    return placed;
}

void TextPainter::blit(const Finished& entry, const TextDraw& label) const {
    if (entry.texture == nullptr) {
        return;
    }
    // Alpha is not part of the key, so a reused texture may still carry the value of an earlier
    // draw.
    SDL_SetTextureAlphaMod(entry.texture, label.alpha);
    // Scale about the box centre, then rotate about it, like the widget's own transform.
    const float cx = label.x + label.width / 2;
    const float cy = label.y + label.height / 2;
    // Example: x 100, width 200, offsetX 20 and scaleX 2 give a centre of 200, localLeft -80 and a
    // left edge of 200 - 160 = 40.
    const float localLeft = entry.offsetX - label.width / 2;
    const float localTop = entry.offsetY - label.height / 2;
    SDL_FRect dst{cx + localLeft * label.scaleX, cy + localTop * label.scaleY,
                  static_cast<float>(entry.width) * label.scaleX,
                  static_cast<float>(entry.height) * label.scaleY};
    // SDL wants the pivot relative to the target's corner; in that example it is 200 - 40 = 160.
    SDL_FPoint centre{cx - dst.x, cy - dst.y};
    if (label.angle == 0) {
        SDL_RenderCopyF(renderer_, entry.texture, nullptr, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, entry.texture, nullptr, &dst, label.angle, &centre, SDL_FLIP_NONE);
    }
}

// Only moves glyphs to the label's position and ignores angle and scale, so it serves plain labels
// alone.
void TextPainter::drawGlyphs(const std::vector<PlacedGlyphTexture>& glyphs, const TextDraw& label) {
    for (const PlacedGlyphTexture& p : glyphs) {
        p.glyph->lastFrame = frame_;
        // Labels of different alpha share this texture, so it is set again for each copy.
        SDL_SetTextureAlphaMod(p.glyph->texture, label.alpha);
        const SDL_FRect dst{label.x + static_cast<float>(p.x), label.y + static_cast<float>(p.y),
                            static_cast<float>(p.glyph->width), static_cast<float>(p.glyph->height)};
        SDL_RenderCopyF(renderer_, p.glyph->texture, nullptr, &dst);
    }
}

void TextPainter::draw(const TextDraw& label) {
    // Returns before the cache is touched: a label left invisible for long enough is dropped and
    // laid out again when it reappears.
    if (label.text.empty() || label.alpha == 0) {
        return;
    }
    const bool plain = label.angle == 0 && label.scaleX == 1 && label.scaleY == 1;
    if (keep_ == Keep::Nothing) {
        const Finished finished = rasterise(label);
        blit(finished, label);
        SDL_DestroyTexture(finished.texture);
        return;
    }
    if (keep_ == Keep::GlyphTexturesOnly && plain) {
        drawGlyphs(placeGlyphs(label), label);
        return;
    }
    auto it = cache_.find(label);
    if (it == cache_.end()) {
        it = cache_.emplace(Key{label.text, label.richText, label.style, label.width, label.height}, Entry{})
                 .first;
    }
    Entry& entry = it->second;
    entry.lastFrame = frame_;
    // One entry can hold both forms, each made when first needed, if the same label is drawn
    // upright and turned.
    if (keep_ == Keep::FinishedLabels || !plain) {
        if (entry.texture == nullptr) {
            entry.finished = rasterise(label);
            // The handle is repeated here because clear and dropUnusedTextures look for it under
            // this name.
            entry.texture = entry.finished.texture;
        }
        blit(entry.finished, label);
        return;
    }
    // A flag, not a test for an empty list, so a label with nothing to show is not laid out again
    // on each draw.
    if (!entry.placed) {
        entry.glyphs = placeGlyphs(label);
        entry.placed = true;
    }
    drawGlyphs(entry.glyphs, label);
}

void TextPainter::endFrame() {
    // Something last drawn in frame 10 goes when the count reaches 131, as 131 - 10 = 121 exceeds
    // 120.
    ++frame_;
    // Labels first: a label still kept was drawn no earlier than its glyphs were.
    dropUnusedTextures(cache_, frame_, kKeepFrames);
    dropUnusedTextures(glyphs_, frame_, kKeepFrames);
}

}  // namespace render
