/*
 * Checks how local placements combine through parents into world placements, and how changes to
 * the hierarchy affect both. Objects are made through the scene, then moved, turned, scaled or
 * given new parents, and the results are compared with values worked out by hand. Much of it is
 * about world placements being kept after a read: a later change higher up must still show in the
 * next read.
 */
#include <gtest/gtest.h>

#include <functional>

#include "ExpectNear.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

using namespace engine;

namespace {

struct TransformTest : ::testing::Test {
    Scene scene;
    // The scene owns the object, so the returned reference is good only while the scene keeps it.
    Transform& make(const char* name, Transform* parent = nullptr) {
        return scene.createObject(name, parent)->transform();
    }
};

TEST_F(TransformTest, WorldPlacementComposesParents) {
    Transform& root = make("root");
    root.setLocalPosition({10, 0, 0});
    root.setLocalEulerAngles({0, 0, 90});
    root.setLocalScale({2, 2, 2});
    Transform& child = make("child", &root);
    child.setLocalPosition({1, 0, 0});
    expectNear(child.position(), {10, 2, 0});  // scaled by 2, turned onto +y
    expectNear(child.eulerAngles(), {0, 0, 90}, 1e-2f);
    expectNear(child.lossyScale(), {2, 2, 2});

    child.setPosition({10, 0, 0});
    expectNear(child.localPosition(), {0, 0, 0});
    // The inverse of the composition above: the offset from the root is (-2, 0, 0), turning it
    // back by 90 degrees gives (0, 2, 0), and dividing by the scale of 2 gives (0, 1, 0).
    child.setPosition({8, 0, 0});
    expectNear(child.localPosition(), {0, 1, 0});
    expectNear(root.inverseTransformPoint(root.transformPoint({3, 4, 5})), {3, 4, 5}, 1e-3f);
}

TEST_F(TransformTest, ReparentKeepingOrNotKeepingWorldPlacement) {
    Transform& a = make("a");
    a.setLocalPosition({5, 0, 0});
    a.setLocalEulerAngles({0, 0, 90});
    Transform& b = make("b");
    b.setLocalPosition({1, 2, 3});
    b.setLocalEulerAngles({0, 0, 30});

    b.setParent(&a, true);
    expectNear(b.position(), {1, 2, 3});
    expectNear(b.eulerAngles(), {0, 0, 30}, 1e-2f);
    // World 30 degrees under a parent at 90 leaves -60 locally, which reads back as 300.
    expectNear(b.localEulerAngles(), {0, 0, 300}, 1e-2f);

    // Detaching with the world placement kept makes b's local values equal its world values again,
    // (1, 2, 3). Attaching without keeping it then turns (1, 2) into (-2, 1) and adds the parent's
    // 5, giving (3, 1, 3).
    b.setParent(nullptr, true);
    b.setParent(&a, false);
    expectNear(b.localPosition(), {1, 2, 3});
    expectNear(b.position(), {3, 1, 3});
    EXPECT_EQ(b.parent(), &a);
}

// World placements are kept between changes: each change above an object, made after its placement
// was read, must still reach it.
TEST_F(TransformTest, KeptWorldPlacementFollowsEveryChangeAbove) {
    struct Tree {
        Transform *root, *mid, *leaf, *other;
    };
    struct Case {
        const char* name;
        std::function<void(Tree&)> change;
        // Worked out by hand. With the root turned 90 degrees, for example, the leaf's offset (1,
        // 1) becomes (-1, 1), and from the root at x = 10 that gives (9, 1, 0).
        Vector3 leafWorld;
    };
    // root at (10, 0, 0) > mid at (1, 0, 0) > leaf at (0, 1, 0): the leaf is at (11, 1, 0);
    // other, a second root, is at (0, -5, 0).
    const Case cases[] = {
        {"root moved", [](Tree& t) { t.root->setLocalPosition({20, 0, 0}); }, {21, 1, 0}},
        {"root turned", [](Tree& t) { t.root->setLocalEulerAngles({0, 0, 90}); }, {9, 1, 0}},
        {"root turned by rotate", [](Tree& t) { t.root->rotate({0, 0, 90}); }, {9, 1, 0}},
        {"mid scaled", [](Tree& t) { t.mid->setLocalScale({3, 3, 3}); }, {11, 3, 0}},
        {"mid translated", [](Tree& t) { t.mid->translate({0, 2, 0}); }, {11, 3, 0}},
        {"mid placed in the world", [](Tree& t) { t.mid->setPosition({0, 0, 0}); }, {0, 1, 0}},
        {"mid moved under other, locals kept", [](Tree& t) { t.mid->setParent(t.other, false); },
         {1, -4, 0}},
        {"root moved under other, locals kept", [](Tree& t) { t.root->setParent(t.other, false); },
         {11, -4, 0}},
        {"mid moved under other, world kept, then other moved",
         [](Tree& t) {
             // Keeps mid at (11, 0, 0). Moving other up by 10 then carries mid to (11, 10, 0) and
             // the leaf to (11, 11, 0), which shows that the new parent's changes arrive as well.
             t.mid->setParent(t.other, true);
             t.other->setLocalPosition({0, 5, 0});
         },
         {11, 11, 0}},
        {"moved twice between reads",
         [](Tree& t) {
             // The read that follows makes the leaf's placement kept again, so the second move has
             // to invalidate it a second time.
             t.root->setLocalPosition({0, 0, 0});
             (void)t.leaf->position();
             t.root->setLocalPosition({0, 0, 7});
         },
         {1, 1, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trees of earlier cases stay in the fixture's scene under the same names, so the
        // pointers, not lookups by name, pick out this case's objects.
        Tree t;
        t.root = &make("root");
        t.mid = &make("mid", t.root);
        t.leaf = &make("leaf", t.mid);
        t.other = &make("other");
        t.root->setLocalPosition({10, 0, 0});
        t.mid->setLocalPosition({1, 0, 0});
        t.leaf->setLocalPosition({0, 1, 0});
        t.other->setLocalPosition({0, -5, 0});
        expectNear(t.leaf->position(), {11, 1, 0});  // read once, so it is kept
        c.change(t);
        expectNear(t.leaf->position(), c.leafWorld);
        // The matrix and the inverse are checked besides the position, so that a stale value
        // behind any of the three shows up.
        expectNear(t.leaf->localToWorldMatrix().multiplyPoint3x4({0, 0, 0}), c.leafWorld);
        expectNear(t.leaf->inverseTransformPoint(c.leafWorld), {0, 0, 0}, 1e-3f);
    }
}

// A child made under a parent whose placement was already read starts from that parent.
TEST_F(TransformTest, NewChildOfAKeptParentIsPlacedUnderIt) {
    Transform& root = make("root");
    root.setLocalPosition({4, 0, 0});
    expectNear(root.position(), {4, 0, 0});
    // The parent's placement is already kept at this point, so no later change to the parent will
    // prompt the child to update.
    Transform& child = make("child", &root);
    child.setLocalPosition({0, 2, 0});
    expectNear(child.position(), {4, 2, 0});
}

TEST_F(TransformTest, CyclesAreRefused) {
    platform::LogCapture log;
    Transform& a = make("a");
    Transform& b = make("b", &a);
    // b is already below a, so this would close a loop and a walk up the parents would not end.
    // The call must leave both links as they were and log the reason.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_TRUE(log.contains("descendant"));
}

TEST_F(TransformTest, FindChildrenAndSiblingOrder) {
    Transform& root = make("root");
    Transform& x = make("x", &root);
    Transform& y = make("y", &root);
    Transform& deep = make("deep", &y);
    deep.gameObject().setActive(false);
    EXPECT_EQ(root.find("y/deep"), &deep);  // inactive found through transforms
    EXPECT_EQ(root.find("x"), &x);
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(root.find("y/missing"), nullptr);
    EXPECT_EQ(root.child(1), &y);
    // An index past the last child gives null rather than an error.
    EXPECT_EQ(root.child(2), nullptr);

    // The order becomes y, x, which pushes x to index 1; moving y last restores x, y.
    y.setAsFirstSibling();
    EXPECT_EQ(root.child(0), &y);
    EXPECT_EQ(x.siblingIndex(), 1);
    y.setAsLastSibling();
    EXPECT_EQ(y.siblingIndex(), 1);
    EXPECT_TRUE(deep.isChildOf(root));
    EXPECT_EQ(&deep.root(), &root);
}

}  // namespace
