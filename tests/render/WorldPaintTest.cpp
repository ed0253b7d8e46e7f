// The world layer under the UI: shapes and pictures through a camera, with the texture
// coordinates of the software renderer's triangles checked on the frame.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "render/Display.h"
#include "render/FrameRenderer.h"
#include "render/WorldPainter.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"

using namespace render;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const std::vector<uint8_t>& px, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kDesignWidth + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
}

// A camera 10 units in front of the z = 0 plane looking at it, showing 10 units of height.
struct WorldFixture : ::testing::Test {
    Display display{DisplayOptions{}};
    FrameRenderer renderer{display};
    engine::Scene scene;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        scene.setScreenSize({static_cast<float>(kDesignWidth), static_cast<float>(kDesignHeight)});
        engine::GameObject* o = engine::GameObject::create("Main Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({0, 0, -10});
        camera = o->addComponent<engine::Camera>();
        camera->projection = engine::Camera::Projection::Orthographic;
        camera->orthographicSize = 5;
    }
};

}  // namespace

TEST_F(WorldFixture, TexturedQuadKeepsItsPictureTheRightWayRound) {
    // Four coloured quadrants, two texels wide (the size SDL's software triangles get wrong): red top-left,
    // green top-right, blue bottom-left, white bottom-right.
    std::vector<uint8_t> rgba(2 * 2 * 4, 255);
    auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &rgba[(static_cast<size_t>(y) * 2 + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    set(0, 0, 255, 0, 0);
    set(1, 0, 0, 255, 0);
    set(0, 1, 0, 0, 255);
    auto picture = toolkit::Sprite::fromPixels(2, 2, rgba);

    WorldPainter world(display.renderer(), renderer.ui().sprites());
    world.setCamera(camera);
    renderer.setWorldLayer([&](SDL_Renderer*) {
        const engine::Vector3 quad[4] = {{-2, -2, 0}, {-2, 2, 0}, {2, 2, 0}, {2, -2, 0}};
        world.drawSprite(*picture, quad);
        world.fillConvex({{-2.6f, -4, 0}, {-2.6f, -3, 0}, {-2.2f, -3, 0}, {-2.2f, -4, 0}},
                         toolkit::Color{0, 0, 0, 255});
        world.drawLine({-4, 4, 0}, {4, 4, 0}, 6, toolkit::Color{255, 0, 255, 255});
    });
    // A UI image on top of the world layer, over part of the quad.
    engine::GameObject* canvas = toolkit::Canvas::createScreenCanvas("Canvas");
    engine::GameObject* badge = engine::GameObject::createUI("Badge", &canvas->transform());
    auto* rt = dynamic_cast<engine::RectTransform*>(&badge->transform());
    rt->setSizeDelta({40, 40});
    rt->setAnchoredPosition({0, 0});
    badge->addComponent<toolkit::Image>()->color = toolkit::Color{255, 255, 0, 255};
    renderer.draw(scene);
    const auto px = display.readPixels();

    // One world unit is 1334 / 10 design units; the quad spans 4 units about the centre.
    const float unit = kDesignHeight / 10.0f;
    auto at = [&](float wx, float wy) {
        return pixel(px, static_cast<int>(375 + wx * unit), static_cast<int>(667 - wy * unit));
    };
    const Rgb tl = at(-1, 1), tr = at(1, 1), bl = at(-1, -1), br = at(1, -1);
    EXPECT_GT(tl.r, 200);
    EXPECT_LT(tl.g, 60);
    EXPECT_GT(tr.g, 200);
    EXPECT_LT(tr.r, 60);
    EXPECT_GT(bl.b, 200);
    EXPECT_LT(bl.r, 60);
    EXPECT_GT(br.r, 200);
    EXPECT_GT(br.g, 200);
    EXPECT_GT(br.b, 200);
    // The filled square and the line land where the camera puts them; the UI draws on top.
    const Rgb square = at(-2.4f, -3.5f);
    EXPECT_LT(square.r + square.g + square.b, 30);
    const Rgb line = at(0, 4);
    EXPECT_GT(line.r, 200);
    EXPECT_GT(line.b, 200);
    EXPECT_LT(line.g, 60);
    const Rgb centre = pixel(px, 375, 667);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 60);
}

TEST_F(WorldFixture, ShapesBehindTheCameraAreLeftOut) {
    WorldPainter world(display.renderer(), renderer.ui().sprites());
    world.setCamera(camera);
    engine::Vector2 s;
    EXPECT_TRUE(world.project({0, 0, 0}, s));
    EXPECT_NEAR(s.x, 375, 0.5f);
    EXPECT_NEAR(s.y, 667, 0.5f);
    EXPECT_FALSE(world.project({0, 0, -20}, s));
    display.clear(255, 255, 255);
    world.fillConvex({{-1, -1, -20}, {-1, 1, 0}, {1, 1, 0}}, toolkit::Color{0, 0, 0, 255});
    const auto px = display.readPixels();
    EXPECT_EQ(pixel(px, 375, 640).r, 255);
    world.setCamera(nullptr);
    EXPECT_FALSE(world.project({0, 0, 0}, s));
}
