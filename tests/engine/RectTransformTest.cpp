#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

struct RectTransformTest : ::testing::Test {
    Scene scene;
    RectTransform* canvas = nullptr;
    void SetUp() override {
        canvas = static_cast<RectTransform*>(&scene.createUIObject("canvas")->transform());
        canvas->setSizeDelta({750, 1334});
    }
    RectTransform* make(const char* name) {
        return static_cast<RectTransform*>(&scene.createUIObject(name, canvas)->transform());
    }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveRectAndPosition) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Vector2 size, localPos;
    };
    // Canvas rect spans (-375, -667) .. (375, 667).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {100, 50}, {0, 0}},
        {{0, 1}, {0, 1}, {0, 1}, {200, 100}, {10, -20}, {200, 100}, {-365, 647}},  // top left
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {730, 1294}, {0, 0}},   // stretch
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 120}, {0, 0}, {750, 120}, {0, -667}},      // bottom bar
        {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {80, 80}, {-5, 0}, {80, 80}, {370, 0}},  // right edge
    };
    for (const auto& c : cases) {
        RectTransform* r = make("r");
        r->setAnchors(c.anchorMin, c.anchorMax);
        r->setPivot(c.pivot);
        r->setSizeDelta(c.sizeDelta);
        r->setAnchoredPosition(c.anchored);
        EXPECT_NEAR(r->size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(r->size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(r->localPosition().x, c.localPos.x, 1e-3f);
        EXPECT_NEAR(r->localPosition().y, c.localPos.y, 1e-3f);
    }
}

TEST_F(RectTransformTest, OffsetsMoveOneCornerOnly) {
    RectTransform* r = make("r");
    r->setAnchors({0, 0}, {1, 1});
    r->setOffsetMin({10, 20});
    r->setOffsetMax({-30, -40});
    EXPECT_NEAR(r->size().x, 750 - 40, 1e-3f);
    EXPECT_NEAR(r->size().y, 1334 - 60, 1e-3f);
    EXPECT_NEAR(r->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(r->offsetMax().y, -40, 1e-3f);
    Vector3 corners[4];
    r->worldCorners(corners);
    EXPECT_NEAR(corners[0].x, -375 + 10, 1e-3f);
    EXPECT_NEAR(corners[0].y, -667 + 20, 1e-3f);
    EXPECT_NEAR(corners[2].x, 375 - 30, 1e-3f);
    EXPECT_NEAR(corners[2].y, 667 - 40, 1e-3f);
}

TEST_F(RectTransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
    RectTransform* r = make("r");
    r->setAnchors({0, 0}, {0, 0});
    r->setLocalPosition({0, 0, 5});
    EXPECT_NEAR(r->anchoredPosition().x, 375, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().y, 667, 1e-3f);
    EXPECT_FLOAT_EQ(r->localPosition().z, 5);
    r->setSizeWithCurrentAnchors(0, 300);
    EXPECT_NEAR(r->size().x, 300, 1e-3f);
    // A parent resize moves anchored children with their anchors.
    r->setAnchors({1, 1}, {1, 1});
    r->setAnchoredPosition({0, 0});
    canvas->setSizeDelta({1000, 1000});
    EXPECT_NEAR(r->position().x, 500, 1e-3f);
}

}  // namespace
