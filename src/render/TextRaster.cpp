/*
 * Blends a line of UTF-8 text into a caller's byte buffer on the CPU, without a renderer. Each
 * character becomes a surface, is converted to a known pixel layout and mixed in at the pen, which
 * then moves on by the glyph's advance.
 */
#include "render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

#include "toolkit/Utf8.h"

namespace render {

void drawTextLine(std::vector<uint8_t>& rgba, int width, int height, int x, int y, const toolkit::Font& font,
                  std::string_view text, uint8_t r, uint8_t g, uint8_t b) {
    int pen = x;
    for (char32_t cp : toolkit::decodeUtf8(text)) {
        TTF_Font* face = font.faceFor(cp);
        // A character without a face still moves the pen, leaving a gap of its width.
        if (face == nullptr) {
            pen += font.glyphAdvance(cp);
            continue;
        }
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> glyph(
            TTF_RenderGlyph32_Blended(face, static_cast<Uint32>(cp), SDL_Color{r, g, b, 255}), &SDL_FreeSurface);
        if (glyph) {
            // The conversion guarantees alpha in the top byte, which the loop below reads.
            std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> argb(
                SDL_ConvertSurfaceFormat(glyph.get(), SDL_PIXELFORMAT_ARGB8888, 0), &SDL_FreeSurface);
            if (argb && SDL_LockSurface(argb.get()) == 0) {
                for (int gy = 0; gy < argb->h; ++gy) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                        static_cast<size_t>(gy) * argb->pitch);
                    for (int gx = 0; gx < argb->w; ++gx) {
                        const int px = pen + gx;
                        const int py = y + gy;
                        const uint32_t alpha = row[gx] >> 24;
                        if (px < 0 || py < 0 || px >= width || py >= height || alpha == 0)
                            continue;
                        // The buffer must already hold width * height * 4 bytes; it is not resized
                        // here.
                        uint8_t* d = &rgba[(static_cast<size_t>(py) * width + px) * 4];
                        // Weighted by coverage: red 255 over 0 at alpha 51 gives 51, and alpha 255
                        // replaces the old value.
                        d[0] = static_cast<uint8_t>((r * alpha + d[0] * (255 - alpha)) / 255);
                        d[1] = static_cast<uint8_t>((g * alpha + d[1] * (255 - alpha)) / 255);
                        d[2] = static_cast<uint8_t>((b * alpha + d[2] * (255 - alpha)) / 255);
                        d[3] = 255;
                    }
                }
                SDL_UnlockSurface(argb.get());
            }
        }
        pen += font.glyphAdvance(cp);
    }
}

}  // namespace render
