/*
 * Tests 2D collision from the bare polygon functions up to trigger hooks and touch input.
 * Colliders are placed through their transforms, and a tick compares the overlaps with those of
 * the frame before and reports the changes to both sides. Picking runs from a screen point through
 * the camera to a collider, and touches queued on the scene's input become mouse hooks on the
 * object hit. Hooks write to a journal, whose order is then checked.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Geometry2D.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

TEST(Geometry2D, ConcavePolygonsAndEdges) {
    // An L shape: the notch at the upper right is outside.
    const std::vector<Vector2> l{{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
    struct Case {
        Vector2 p;
        bool inside;
    };
    // Points on the outline count as inside: {2, 0.5} lies on the right edge and {1, 1.5} on the
    // side of the notch.
    for (Case c : {Case{{0.5f, 1.5f}, true}, Case{{1.5f, 0.5f}, true}, Case{{1.5f, 1.5f}, false},
                   Case{{2, 0.5f}, true}, Case{{-0.1f, 0}, false}, Case{{1, 1.5f}, true}}) {
        EXPECT_EQ(geometry2d::pointInPolygon(c.p, l), c.inside) << c.p.x << "," << c.p.y;
    }
    // Lies within the L's bounding box but outside the L, so a test of bounds alone would wrongly
    // report an overlap.
    const std::vector<Vector2> inNotch{{1.2f, 1.2f}, {1.2f, 1.8f}, {1.8f, 1.8f}, {1.8f, 1.2f}};
    const std::vector<Vector2> inside{{0.2f, 0.2f}, {0.2f, 0.4f}, {0.4f, 0.4f}};
    // Starts inside the L and rises to y = 3, past its top edge at y = 2.
    const std::vector<Vector2> crossing{{0.5f, 0.5f}, {0.5f, 3}, {0.7f, 3}};
    EXPECT_FALSE(geometry2d::polygonsOverlap(l, inNotch));
    EXPECT_TRUE(geometry2d::polygonsOverlap(l, inside));  // containment, no edge crossing
    // The same pair swapped, since containment has to be found whichever polygon is the inner one.
    EXPECT_TRUE(geometry2d::polygonsOverlap(inside, l));
    EXPECT_TRUE(geometry2d::polygonsOverlap(l, crossing));
}

// Writes "<self> enter <other>" / "exit" lines.
class TriggerLog : public Component {
public:
    // Set right after the component is added. The hooks use it unchecked, so it must be there
    // before the first tick.
    Journal* journal = nullptr;
    void OnTriggerEnter2D(Collider2D& other) override {
        journal->push_back(name() + " enter " + other.name());
    }
    void OnTriggerExit2D(Collider2D& other) override { journal->push_back(name() + " exit " + other.name()); }
};

// The journal is declared before the scene, so it is still there while the scene is torn down.
struct PhysicsTest : ::testing::Test {
    Journal journal;
    Scene scene;
    // Makes a root object with a box and a log on it. Having no parent, its local position is also
    // its world position.
    BoxCollider2D* box(const char* name, Vector2 at, Vector2 size = {1, 1}, int layer = 0) {
        GameObject* g = scene.createObject(name);
        g->setLayer(layer);
        g->transform().setLocalPosition(Vector3(at));
        auto* b = g->addComponent<BoxCollider2D>();
        b->setSize(size);
        g->addComponent<TriggerLog>()->journal = &journal;
        return b;
    }
};

// The unit boxes reach 0.5 to each side of their centre. At a distance of 5 they are apart, and at
// 0.5 they overlap. Moving a transform raises nothing by itself; the next tick finds the change.
TEST_F(PhysicsTest, EnterAndExitBetweenFrames) {
    BoxCollider2D* a = box("a", {0, 0});
    BoxCollider2D* b = box("b", {5, 0});
    scene.tick(0.02);
    EXPECT_TRUE(journal.empty());

    b->transform().setLocalPosition({0.5f, 0, 0});
    EXPECT_TRUE(journal.empty());  // not at once: in the next frame
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"a enter b", "b enter a"}));
    journal.clear();
    scene.tick(0.02);
    EXPECT_TRUE(journal.empty());  // staying inside raises nothing

    b->transform().setLocalPosition({5, 0, 0});
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"a exit b", "b exit a"}));

    journal.clear();
    b->transform().setLocalPosition({0, 0, 0});
    scene.tick(0.02);
    a->gameObject().setActive(false);
    // Cleared after the deactivation, so that it also drops the enter lines and leaves just what
    // the next tick reports.
    journal.clear();
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"b exit a"}));  // the inactive side hears nothing
}

// Label overlaps both other boxes, but layers 9 and 3 are kept apart, so only the two boxes on
// layer 9 meet. Destroying one of them drops the contact without an exit line, unlike
// deactivation.
TEST_F(PhysicsTest, LayersCanBeKeptApartAndDestroyIsSafe) {
    scene.physics().setLayerCollision(9, 3, false);
    box("edge", {0, 0}, {1, 1}, 9);
    box("label", {0, 0}, {1, 1}, 3);
    BoxCollider2D* map = box("map", {0, 0}, {1, 1}, 9);
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"edge enter map", "map enter edge"}));

    journal.clear();
    map->gameObject().destroy();
    scene.tick(0.02);
    // The first tick removes the object at its end; the second would show a late exit line or a
    // stale contact.
    scene.tick(0.02);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene.physics().contactCount(), 0u);
}

TEST_F(PhysicsTest, RotatedPolygonAndBroadphase) {
    // A row of 200 labels one unit apart: only neighbours' bounds meet.
    for (int i = 0; i < 200; ++i) {
        std::string name = "l";
        name += std::to_string(i);
        // Boxes 1.2 wide at a spacing of 1 overlap their direct neighbours by 0.2. The next but
        // one is 2 away and stays clear, which makes 199 contacts for 200 boxes.
        box(name.c_str(), {static_cast<float>(i) * 1.0f, 0}, {1.2f, 1});
    }
    scene.tick(0.02);
    EXPECT_EQ(scene.physics().contactCount(), 199u);
    // Bounds the work as well as the result: 200 * 199 / 2 = 19900 pairs would be tested without a
    // broad phase.
    EXPECT_LT(scene.physics().lastCandidatePairs(), 400u);  // all pairs would be 19900

    Scene s2;
    GameObject* g = s2.createObject("diamond");
    auto* poly = g->addComponent<PolygonCollider2D>();
    // A square with sides of 2. Turned by 45 degrees its corners lie on the axes at about 1.414,
    // so {1.3, 0} is now inside, while {0.9, 0.9} has a coordinate sum of 1.8 and falls outside.
    poly->setPath({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    g->transform().setLocalEulerAngles({0, 0, 45});
    EXPECT_TRUE(poly->overlapPoint({1.3f, 0}));  // a corner now points along +x
    EXPECT_FALSE(poly->overlapPoint({0.9f, 0.9f}));
    EXPECT_EQ(s2.physics().overlapPoint({0, 1.3f}).size(), 1u);
    // The mask has one bit per layer. This one admits layer 5 alone, which the diamond is not on.
    EXPECT_TRUE(s2.physics().overlapPoint({0, 1.3f}, 1u << 5).empty());
}

// Records taps on its object.
class Tappable : public Component {
public:
    Journal* journal = nullptr;
    void OnMouseDown() override { journal->push_back(name() + " down"); }
    void OnMouseUp() override { journal->push_back(name() + " up"); }
    void OnMouseUpAsButton() override { journal->push_back(name() + " tap"); }
};

TEST_F(PhysicsTest, TapsThroughATiltedPerspectiveCamera) {
    GameObject* camObj = scene.createObject("Camera3D");
    camObj->transform().setLocalPosition({0, -150, -180});
    // Tilts the view towards +y. The centre ray meets the plane z = 0 at y = -150 + 180 *
    // tan(40°), about 1, so the places near the origin are in view.
    camObj->transform().setLocalEulerAngles({-40, 0, 0});
    auto* cam = camObj->addComponent<Camera>();

    GameObject* floor = scene.createObject("floor");
    GameObject* place = scene.createObject("F1-001", &floor->transform());
    place->transform().setLocalPosition({20, 10, 0});
    // Around its object at {20, 10} the shape spans x from 15 to 25. The point with x = 60 used
    // below therefore misses it.
    place->addComponent<PolygonCollider2D>()->setPath({{-5, -5}, {-5, 5}, {5, 5}, {5, -5}});
    place->addComponent<Tappable>()->journal = &journal;

    // Screen points come from projecting world points, so the test does not depend on the screen
    // size.
    Vector2 onPlace = cam->worldToScreenPoint({20, 10, 0}).xy();
    Vector2 away = cam->worldToScreenPoint({60, 10, 0}).xy();
    EXPECT_EQ(scene.pick(onPlace), place->getComponent<Collider2D>());
    EXPECT_EQ(scene.pick(away), nullptr);

    scene.input().pressTouch(0, onPlace);
    // Press and release both arrive before a tick, and neither may be lost or swapped.
    scene.input().releaseTouch(0, onPlace);  // a quick tap between two frames
    scene.tick(0.02);
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"F1-001 down", "F1-001 up", "F1-001 tap"}));

    journal.clear();
    scene.input().pressTouch(0, onPlace);
    scene.tick(0.02);
    // The release still goes to the object that was pressed, though the finger is elsewhere by
    // then. Only the tap needs the finger to be over it.
    scene.input().moveTouch(0, away);
    scene.input().releaseTouch(0, away);  // dragged off: released, but not a tap
    scene.tick(0.02);
    EXPECT_EQ(journal, (Journal{"F1-001 down", "F1-001 up"}));

    // A cancelled touch (the system took it) releases the press but is no tap either, and is seen as
    // Canceled for one frame.
    journal.clear();
    scene.input().pressTouch(0, onPlace);
    scene.tick(0.02);
    scene.input().cancelTouch(0);
    scene.tick(0.02);
    // ASSERT stops the test here if the touch is gone, so that touch(0) is not read from an empty
    // list.
    ASSERT_EQ(scene.input().touchCount(), 1);
    EXPECT_EQ(scene.input().touch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(journal, (Journal{"F1-001 down", "F1-001 up"}));
    scene.tick(0.02);
    EXPECT_EQ(scene.input().touchCount(), 0);
}

}  // namespace
