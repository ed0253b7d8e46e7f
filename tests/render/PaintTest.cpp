// Headless drawing: the offscreen display, pictures in and out, sprites and labels.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "render/Display.h"
#include "render/PictureCodec.h"
#include "render/SpritePainter.h"
#include "render/TextPainter.h"
#include "toolkit/Font.h"

using namespace render;

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

Pixel at(const std::vector<uint8_t>& px, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kDesignWidth + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

// Pixels in a rectangle of the frame that are darker than mid grey.
int darkPixels(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Pixel p = at(px, x, y);
            n += (p.r + p.g + p.b) < 3 * 128 ? 1 : 0;
        }
    }
    return n;
}

TextDraw labelOf(std::string text, int size, float x, float y, float width, float height) {
    TextDraw label;
    label.text = std::move(text);
    label.style.size = size;
    label.x = x;
    label.y = y;
    label.width = width;
    label.height = height;
    return label;
}

}  // namespace

TEST(PictureCodec, DecodesPngAndRejectsOtherBytes) {
    std::vector<uint8_t> rgba(3 * 2 * 4, 0);
    rgba[0] = 255;   // top-left red
    rgba[23] = 128;  // bottom-right half transparent black
    const std::string png = encodePng(3, 2, rgba.data());
    auto sprite = decodePicture(png);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_EQ(sprite->rgba, rgba);
    EXPECT_EQ(sprite->pivot, (engine::Vector2{0, 0}));
    EXPECT_EQ(sprite->rectSize, (engine::Vector2{3, 2}));

    EXPECT_EQ(decodePicture(""), nullptr);
    EXPECT_EQ(decodePicture("<html><body>404 Not Found</body></html>"), nullptr);
    EXPECT_EQ(decodePicture(png.substr(0, 20)), nullptr);
    EXPECT_EQ(loadPicture("/nonexistent/picture.png"), nullptr);
}

TEST(Display, HeadlessFrameIsDrawnAndSaved) {
    Display display(DisplayOptions{});
    ASSERT_TRUE(display.headless());
    display.clear(255, 255, 255);
    SpritePainter sprites(display.renderer());
    // A plain red quad and a green picture, the latter flipped to check orientation of sprite rects.
    sprites.draw(QuadDraw{10, 10, 100, 50, 0, toolkit::Color{255, 0, 0, 255}}, nullptr);
    std::vector<uint8_t> twoRows(2 * 2 * 4, 0);
    for (int i = 0; i < 2; ++i) {  // top row green, bottom row blue
        twoRows[i * 4 + 1] = 255;
        twoRows[i * 4 + 3] = 255;
        twoRows[8 + i * 4 + 2] = 255;
        twoRows[8 + i * 4 + 3] = 255;
    }
    auto picture = toolkit::Sprite::fromPixels(2, 2, twoRows);
    sprites.draw(QuadDraw{200, 200, 100, 100, 0, toolkit::colors::white}, picture.get());
    sprites.flush();
    display.present();
    const auto px = display.readPixels();
    EXPECT_EQ(at(px, 50, 30).r, 255);
    EXPECT_EQ(at(px, 50, 30).g, 0);
    EXPECT_EQ(at(px, 5, 5).g, 255);  // untouched background
    EXPECT_GT(at(px, 250, 210).g, 200);
    EXPECT_GT(at(px, 250, 290).b, 200);
    EXPECT_EQ(sprites.cachedTextures(), 1u);

    const auto path = std::filesystem::temp_directory_path() / "sg_render_frame.png";
    display.savePng(path.string());
    auto reloaded = loadPicture(path.string());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->width, kDesignWidth);
    EXPECT_EQ(reloaded->height, kDesignHeight);
    EXPECT_EQ(reloaded->rgba, px);
    std::filesystem::remove(path);
    EXPECT_THROW(display.savePng("/nonexistent/dir/frame.png"), std::runtime_error);
}

TEST(TextPainter, DrawsChineseTextAndReusesTheTexture) {
    Display display(DisplayOptions{});
    TextPainter text(display.renderer());
    const TextDraw label = labelOf("暂无定位信息 <color=#FF0000>重试</color>", 40, 20, 100, 700, 60);

    display.clear(255, 255, 255);
    text.draw(label);
    const auto first = display.readPixels();
    // Ink inside the box, none outside it.
    EXPECT_GT(darkPixels(first, 20, 100, 280, 160), 400);
    EXPECT_EQ(darkPixels(first, 0, 200, 750, 400), 0);
    // The red part is drawn red.
    int red = 0;
    for (int y = 100; y < 160; ++y) {
        for (int x = 280; x < 480; ++x) {
            const Pixel p = at(first, x, y);
            red += (p.r > 200 && p.g < 80 && p.b < 80) ? 1 : 0;
        }
    }
    EXPECT_GT(red, 100);

    display.clear(255, 255, 255);
    text.draw(label);
    text.endFrame();
    EXPECT_EQ(text.rasterised(), 1u);
    EXPECT_EQ(text.cachedLabels(), 1u);
    EXPECT_EQ(display.readPixels(), first);

    // A second label sharing characters (and their colour) with the first shares their glyphs.
    const size_t glyphs = text.cachedGlyphs();
    text.draw(labelOf("<color=#FF0000>重试</color>", 40, 20, 300, 700, 60));
    EXPECT_EQ(text.cachedGlyphs(), glyphs);
    EXPECT_EQ(text.cachedLabels(), 2u);

    // Whatever is kept, the same pixels come out.
    for (auto keep : {TextPainter::Keep::FinishedLabels, TextPainter::Keep::Nothing}) {
        text.setKeep(keep);
        const uint64_t before = text.rasterised();
        for (int frame = 0; frame < 2; ++frame) {
            display.clear(255, 255, 255);
            text.draw(label);
            text.endFrame();
            EXPECT_EQ(display.readPixels(), first) << static_cast<int>(keep);
        }
        EXPECT_EQ(text.rasterised() - before, keep == TextPainter::Keep::Nothing ? 2u : 1u);
    }

    // A label not drawn for a while gives its glyphs back.
    text.setKeep(TextPainter::Keep::Glyphs);
    text.draw(label);
    EXPECT_GT(text.cachedGlyphs(), 0u);
    for (uint64_t i = 0; i <= TextPainter::kKeepFrames + 1; ++i) {
        text.endFrame();
    }
    EXPECT_EQ(text.cachedLabels(), 0u);
    EXPECT_EQ(text.cachedGlyphs(), 0u);
}

TEST(Display, WindowIsScaledFromTheDesignSurface) {
    // SDL's offscreen video driver gives a real window without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // No GL-backed window surface either: the GL stack is not what this test is about.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    DisplayOptions options;
    options.headless = false;
    options.windowWidth = 420;
    options.windowHeight = 750;
    std::unique_ptr<Display> display;
    try {
        display = std::make_unique<Display>(options);
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << "no offscreen video driver: " << e.what();
    }
    ASSERT_FALSE(display->headless());
    display->clear(255, 255, 255);
    SpritePainter sprites(display->renderer());
    sprites.draw(QuadDraw{0, 0, 375, 667, 0, toolkit::Color{255, 0, 0, 255}}, nullptr);
    sprites.flush();
    // The window shows the whole design surface: its centre pixel is the design centre.
    const engine::Vector2 centre = display->windowToDesign(210, 375);
    EXPECT_NEAR(centre.x, 375, 2);
    EXPECT_NEAR(centre.y, 667, 2);
    const auto px = display->readPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kDesignWidth) * kDesignHeight * 4);
    EXPECT_GT(at(px, 100, 100).r, 200);
    EXPECT_LT(at(px, 100, 100).g, 60);
    EXPECT_GT(at(px, 600, 1200).g, 200);  // outside the quad stays white
    display->present();
}

// Missing glyphs come out as identical boxes ("tofu"): the app's Chinese texts must each draw a
// shape of their own, from a face that has them.
TEST(TextPainter, ChineseCharactersDrawTheirOwnShapes) {
    Display display(DisplayOptions{});
    TextPainter text(display.renderer());
    std::vector<std::vector<uint8_t>> frames;
    for (const char* glyph : {"定", "位", "失", "败", "重", "试"}) {
        display.clear(255, 255, 255);
        text.draw(labelOf(glyph, 48, 0, 0, 100, 100));
        frames.push_back(display.readPixels());
        EXPECT_GT(darkPixels(frames.back(), 0, 0, 100, 100), 100) << glyph;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        for (size_t j = i + 1; j < frames.size(); ++j) {
            EXPECT_NE(frames[i], frames[j]) << i << " and " << j << " look the same";
        }
    }
    toolkit::Font& font = toolkit::FontLibrary::shared().get("", 48);
    for (char32_t cp : std::u32string(U"定位失败关闭重试暂未获取到您的位置信息，。")) {
        EXPECT_TRUE(TTF_GlyphIsProvided32(font.faceFor(cp), cp)) << static_cast<uint32_t>(cp);
    }
}
