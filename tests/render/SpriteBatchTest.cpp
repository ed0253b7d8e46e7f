// Gathered quads against the same quads drawn one by one with plain renderer calls: fills and
// batched pictures must keep each quad's colour, alpha, picture part and drawing order.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/Display.h"
#include "render/SpritePainter.h"

using namespace render;

namespace {

struct Draw {
    QuadDraw quad;
    const toolkit::Sprite* sprite;
};

// The reference: every quad on its own, blended, plain quads as a rectangle fill, pictures copied
// from a texture of their own.
void drawOneByOne(SDL_Renderer* renderer, const std::vector<Draw>& draws) {
    std::vector<SDL_Texture*> made;
    for (const Draw& d : draws) {
        const SDL_FRect dst{d.quad.x, d.quad.y, d.quad.width, d.quad.height};
        if (d.sprite == nullptr) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, d.quad.color.r, d.quad.color.g, d.quad.color.b, d.quad.color.a);
            SDL_RenderFillRectF(renderer, &dst);
            continue;
        }
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                 d.sprite->width, d.sprite->height);
        SDL_UpdateTexture(texture, nullptr, d.sprite->rgba.data(), d.sprite->width * 4);
        made.push_back(texture);
        const float x0 = d.sprite->width * d.quad.uvMin.x;
        const float x1 = d.sprite->width * d.quad.uvMax.x;
        const float y0 = d.sprite->height * d.quad.uvMin.y;
        const float y1 = d.sprite->height * d.quad.uvMax.y;
        const SDL_Rect source{static_cast<int>(std::lround(x0)),
                              static_cast<int>(std::lround(d.sprite->height - y1)),
                              static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))};
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, d.quad.color.r, d.quad.color.g, d.quad.color.b);
        SDL_SetTextureAlphaMod(texture, d.quad.color.a);
        SDL_RenderCopyF(renderer, texture, &source, &dst);
    }
    SDL_RenderFlush(renderer);
    for (SDL_Texture* t : made) {
        SDL_DestroyTexture(t);
    }
}

// A picture of 8 x 6 pixels, each a colour of its own, a few of them see-through.
std::shared_ptr<toolkit::Sprite> checker() {
    std::vector<uint8_t> rgba(8 * 6 * 4);
    for (int i = 0; i < 8 * 6; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(30 * (i % 8));
        rgba[i * 4 + 1] = static_cast<uint8_t>(40 * (i / 8));
        rgba[i * 4 + 2] = static_cast<uint8_t>(i * 5);
        rgba[i * 4 + 3] = i % 7 == 0 ? 100 : 255;
    }
    return toolkit::Sprite::fromPixels(8, 6, std::move(rgba));
}

// 23 pixels wide: texel edges such as 7/23 do not come back whole when multiplied by 23 in floats.
std::shared_ptr<toolkit::Sprite> stripes() {
    std::vector<uint8_t> rgba(23 * 2 * 4);
    for (int i = 0; i < 23 * 2; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i % 23 * 11);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i / 23 * 200);
        rgba[i * 4 + 3] = 255;
    }
    return toolkit::Sprite::fromPixels(23, 2, std::move(rgba));
}

std::shared_ptr<toolkit::Sprite> opaque() {
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (int i = 0; i < 16; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i * 16);
        rgba[i * 4 + 1] = 200;
        rgba[i * 4 + 2] = static_cast<uint8_t>(255 - i * 16);
        rgba[i * 4 + 3] = 255;
    }
    return toolkit::Sprite::fromPixels(4, 4, std::move(rgba));
}

// Largest difference of any channel between two frames, and where it is.
struct Difference {
    int most = 0;
    int x = 0, y = 0;
};
Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i < a.size(); ++i) {
        const int diff = std::abs(a[i] - b[i]);
        if (diff > d.most) {
            d = {diff, static_cast<int>(i / 4 % kDesignWidth), static_cast<int>(i / 4 / kDesignWidth)};
        }
    }
    return d;
}

constexpr SDL_Rect kCut{0, 0, 125, 1334};

}  // namespace

TEST(SpritePainter, GatheredDrawsGiveTheSamePixelsAsOneByOne) {
    const auto pic = checker();
    const auto solid = opaque();
    const auto stripe = stripes();
    const toolkit::Color red{230, 20, 20, 255};
    const toolkit::Color green{20, 200, 40, 255};
    const std::vector<Draw> draws = {
        // Overlapping plain quads: same colours not next to each other must not merge past the green.
        {{10, 10, 100, 60, 0, red}, nullptr},
        {{60, 30, 100, 60, 0, green}, nullptr},
        {{110, 50, 100, 60, 0, red}, nullptr},
        // Translucent plain quads over them, one of them merged with the next of its colour.
        {{40, 20, 80, 80, 0, {0, 0, 255, 128}}, nullptr},
        {{150, 20, 30, 100, 0, {0, 0, 255, 128}}, nullptr},
        {{20, 80, 200, 10, 0, {255, 255, 255, 1}}, nullptr},
        // Pictures of one texture: whole, tinted, faded, parts of it, at fractional places.
        {{10, 150, 80, 60, 0, toolkit::colors::white}, pic.get()},
        {{100, 150, 40, 30, 0, {255, 128, 0, 255}}, pic.get()},
        {{150, 150.5f, 64, 48, 0, {255, 255, 255, 90}}, pic.get()},
        {{220.25f, 150, 30, 40, 0, toolkit::colors::white, {0.25f, 0.5f}, {0.75f, 1}}, pic.get()},
        {{260, 150, 24, 24, 0, toolkit::colors::white, {0.5f, 0}, {1, 0.5f}}, pic.get()},
        {{290, 100, 40, 10, 0, toolkit::colors::white, {0, 0}, {1, 1.0f / 6}}, pic.get()},  // bottom row
        {{400, 100, 64, 20, 0, toolkit::colors::white, {7.0f / 23, 0}, {15.0f / 23, 1}}, stripe.get()},
        {{400, 130, 64, 20, 0, {255, 255, 255, 200}, {13.0f / 23, 0}, {1, 1}}, stripe.get()},
        // A plain quad between pictures of one texture keeps them apart.
        {{20, 160, 250, 20, 0, green}, nullptr},
        {{30, 170, 40, 40, 0, toolkit::colors::white}, pic.get()},
        // An opaque picture, drawn unblended while opaque, blended once faded.
        {{300, 150, 40, 40, 0, toolkit::colors::white}, solid.get()},
        {{320, 170, 40, 40, 0, {255, 255, 255, 128}}, solid.get()},
        {{340, 150, 4, 4, 0, toolkit::colors::white}, solid.get()},
        // Pictures of another texture right after, then the first again.
        {{10, 250, 300, 200, 0, {200, 200, 255, 255}}, solid.get()},
        {{50, 260, 48, 36, 0, toolkit::colors::white}, pic.get()},
    };

    Display display(DisplayOptions{});
    std::vector<uint8_t> px;
    // Clipped through the middle of stretched pictures, then unclipped.
    for (const SDL_Rect* clip : {&kCut, static_cast<const SDL_Rect*>(nullptr)}) {
        SDL_RenderSetClipRect(display.renderer(), clip);
        display.clear(240, 240, 240);
        drawOneByOne(display.renderer(), draws);
        const auto expected = display.readPixels();

        // Pictures as geometry batches, then as copies of their own (as on the software renderer);
        // each for two frames, the second drawing from stretched copies of the pictures.
        for (bool batches : {true, false}) {
            SpritePainter sprites(display.renderer());
            sprites.setGeometryBatches(batches);
            for (int frame = 0; frame < 2; ++frame) {
                display.clear(240, 240, 240);
                for (const Draw& d : draws) {
                    sprites.draw(d.quad, d.sprite);
                }
                sprites.endFrame();
                px = display.readPixels();
                const Difference d = compare(px, expected);
                EXPECT_EQ(d.most, 0) << "at " << d.x << "," << d.y
                                     << (batches ? " in batches" : " one by one") << ", frame " << frame
                                     << (clip ? ", clipped" : "");
            }
            // Neighbours of one colour (or one texture) went together.
            EXPECT_LT(sprites.calls(), 2 * draws.size());
            EXPECT_GT(sprites.stretchedCopies(), 0u);
        }
    }
    SDL_RenderSetClipRect(display.renderer(), nullptr);

    // The frame is what the quads say, not only what the reference says.
    const auto at = [&px](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * kDesignWidth + x) * 4;
        return toolkit::Color{px[i], px[i + 1], px[i + 2], px[i + 3]};
    };
    EXPECT_EQ(at(15, 15), red);
    EXPECT_EQ(at(200, 100), red);  // the second red over the green
    EXPECT_EQ(at(130, 45), green);
}

TEST(SpritePainter, EndOfFrameSendsWhatIsGathered) {
    Display display(DisplayOptions{});
    display.clear(255, 255, 255);
    SpritePainter sprites(display.renderer());
    const auto pic = opaque();
    sprites.draw(QuadDraw{60, 0, 40, 40, 0, toolkit::colors::white}, pic.get());
    sprites.endFrame();
    const auto px = display.readPixels();
    const size_t i = (10 * static_cast<size_t>(kDesignWidth) + 70) * 4;
    EXPECT_EQ(px[i + 1], 200);  // the picture's green
    EXPECT_EQ(sprites.cachedTextures(), 1u);
}
