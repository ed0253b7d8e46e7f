/*
 * Checks how a rectangle's size and place follow from its anchors, pivot, size delta and anchored
 * position, and from its parent's rectangle. The setters are views of the same few values, so
 * tests set one and read the others. The last test reads the corners before each change, because
 * kept results must be renewed when anything above them changes. Expected numbers come from plain
 * arithmetic on a 750 x 1334 root centred on the origin.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ExpectNear.h"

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
    // The cast relies on createUIObject giving its objects a RectTransform. Each call adds another
    // child to the canvas, even when the name repeats.
    RectTransform* make(const char* name) {
        return static_cast<RectTransform*>(&scene.createUIObject(name, canvas)->transform());
    }
};

// The size is the anchor span times the parent's size plus the size delta: stretched with -20
// gives 750 - 20 = 730. The position is the anchor point plus the anchored position, measured from
// the parent's pivot: top left gives -375 + 10 = -365 and 667 - 20 = 647.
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

// The offsets run from each anchor corner to the matching corner of the rectangle. Setting one
// must keep the other, although both change size and position: the width ends as 750 - 10 - 30 =
// 710.
TEST_F(RectTransformTest, OffsetsMoveOneCornerOnly) {
    RectTransform* r = make("r");
    r->setAnchors({0, 0}, {1, 1});
    r->setOffsetMin({10, 20});
    r->setOffsetMax({-30, -40});
    EXPECT_NEAR(r->size().x, 750 - 40, 1e-3f);
    EXPECT_NEAR(r->size().y, 1334 - 60, 1e-3f);
    EXPECT_NEAR(r->offsetMin().x, 10, 1e-3f);
    EXPECT_NEAR(r->offsetMax().y, -40, 1e-3f);
    // Corner 0 is the lower left and corner 2 the upper right.
    Vector3 corners[4];
    r->worldCorners(corners);
    EXPECT_NEAR(corners[0].x, -375 + 10, 1e-3f);
    EXPECT_NEAR(corners[0].y, -667 + 20, 1e-3f);
    EXPECT_NEAR(corners[2].x, 375 - 30, 1e-3f);
    EXPECT_NEAR(corners[2].y, 667 - 40, 1e-3f);
}

// A local position is turned back into an anchored one. With the anchor at the lower left corner,
// local x = 0 is 0 - (-375) = 375 from it. The z value has no anchor and passes through.
TEST_F(RectTransformTest, SettingLocalPositionMovesTheAnchoredPosition) {
    RectTransform* r = make("r");
    r->setAnchors({0, 0}, {0, 0});
    r->setLocalPosition({0, 0, 5});
    EXPECT_NEAR(r->anchoredPosition().x, 375, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition().y, 667, 1e-3f);
    EXPECT_FLOAT_EQ(r->localPosition().z, 5);
    // Axis 0 is the width, axis 1 the height.
    r->setSizeWithCurrentAnchors(0, 300);
    EXPECT_NEAR(r->size().x, 300, 1e-3f);
    // A parent resize moves anchored children with their anchors.
    r->setAnchors({1, 1}, {1, 1});
    r->setAnchoredPosition({0, 0});
    canvas->setSizeDelta({1000, 1000});
    // The canvas is centred, so a width of 1000 puts its right edge, and the child anchored there,
    // at 500.
    EXPECT_NEAR(r->position().x, 500, 1e-3f);
}

// Rectangles and world corners are kept between changes: each change of anchors, size, pivot,
// position or parent made after the corners were read must reach the objects below.
TEST_F(RectTransformTest, KeptCornersFollowEveryChangeAbove) {
    struct Tree {
        RectTransform *root, *panel, *other, *leaf;
    };
    // Each change is applied to a new tree. Example for the stretched panel: its size delta stays
    // 200 x 100, so it becomes 950 x 1434, its upper right corner lies at (475, 717), and the leaf
    // starts 20 x 10 further in.
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        Vector3 lowerLeft, upperRight;  // the leaf's world corners
    };
    // A 750 x 1334 root at the origin; a 200 x 100 panel at its centre; a 20 x 10 leaf held in the
    // panel's upper right corner (anchors and pivot (1, 1)): corners (80, 40) and (100, 50). other
    // is a 100 x 100 panel centred at (-200, 0).
    const Case cases[] = {
        {"panel resized", [](Tree& t) { t.panel->setSizeDelta({400, 100}); }, {180, 40, 0}, {200, 50, 0}},
        {"panel pivot moved", [](Tree& t) { t.panel->setPivot({0, 0}); }, {180, 90, 0}, {200, 100, 0}},
        {"panel moved", [](Tree& t) { t.panel->setAnchoredPosition({10, 0}); }, {90, 40, 0}, {110, 50, 0}},
        {"panel stretched over the root", [](Tree& t) { t.panel->setAnchors({0, 0}, {1, 1}); },
         {455, 707, 0},
         {475, 717, 0}},
        {"panel corner moved by its offset", [](Tree& t) { t.panel->setOffsetMax({110, 60}); },
         {90, 50, 0},
         {110, 60, 0}},
        {"leaf widened by its lower offset", [](Tree& t) { t.leaf->setOffsetMin({-30, -10}); },
         {70, 40, 0},
         {100, 50, 0}},
        {"panel height set", [](Tree& t) { t.panel->setSizeWithCurrentAnchors(1, 300); }, {80, 140, 0},
         {100, 150, 0}},
        {"root resized under a stretched panel",
         [](Tree& t) {
             // Two changes with a read in between: the corners are kept for the stretched state,
             // and only the root changes after that. The panel's width becomes 1000 + 200 = 1200,
             // which puts the leaf's right edge at 600.
             t.panel->setAnchors({0, 0}, {1, 1});
             Vector3 c[4];
             t.leaf->worldCorners(c);
             t.root->setSizeDelta({1000, 1334});
         },
         {580, 707, 0},
         {600, 717, 0}},
        {"root moved", [](Tree& t) { t.root->setLocalPosition({5, 5, 0}); }, {85, 45, 0}, {105, 55, 0}},
        {"leaf's own pivot moved", [](Tree& t) { t.leaf->setPivot({0, 0}); }, {100, 50, 0}, {120, 60, 0}},
        {"leaf's anchors moved", [](Tree& t) { t.leaf->setAnchors({0, 0}, {0, 0}); }, {-120, -60, 0},
         {-100, -50, 0}},
        {"leaf moved to the other panel", [](Tree& t) { t.leaf->setParent(t.other, false); },
         {-170, 40, 0},
         {-150, 50, 0}},
        {"panel moved under the other panel",
         [](Tree& t) { t.panel->setParent(t.other, false); },
         {-120, 40, 0},
         {-100, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t;
        // Trees of earlier cases stay in the scene; as separate roots they do not affect this one.
        t.root = static_cast<RectTransform*>(&scene.createUIObject("root")->transform());
        t.root->setSizeDelta({750, 1334});
        auto child = [this](const char* name, RectTransform* parent) {
            return static_cast<RectTransform*>(&scene.createUIObject(name, parent)->transform());
        };
        t.panel = child("panel", t.root);
        t.panel->setSizeDelta({200, 100});
        t.other = child("other", t.root);
        t.other->setSizeDelta({100, 100});
        t.other->setAnchoredPosition({-200, 0});
        t.leaf = child("leaf", t.panel);
        t.leaf->setAnchors({1, 1}, {1, 1});
        t.leaf->setPivot({1, 1});
        t.leaf->setSizeDelta({20, 10});
        Vector3 corners[4];
        t.leaf->worldCorners(corners);  // read once, so they are kept
        // Confirms the starting place, so that a failure below is due to the change.
        expectNear(corners[0], {80, 40, 0});
        c.change(t);
        t.leaf->worldCorners(corners);
        expectNear(corners[0], c.lowerLeft);
        expectNear(corners[2], c.upperRight);
        // Corner 3 is the lower right. Without scale or rotation the world width equals the
        // rectangle's own, so a rectangle renewed without its corners, or the reverse, shows up
        // here.
        EXPECT_NEAR(t.leaf->rect().width, corners[3].x - corners[0].x, 1e-4f);
        // The local origin is the pivot, so both ways of asking for the world position must agree
        // after the change.
        expectNear(t.leaf->position(), t.leaf->transformPoint({0, 0, 0}));
    }
}

}  // namespace
