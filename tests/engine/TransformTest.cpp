#include <gtest/gtest.h>

#include "ExpectNear.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "platform/Log.h"

using namespace engine;

namespace {

struct TransformTest : ::testing::Test {
    Scene scene;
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
    expectNear(b.localEulerAngles(), {0, 0, 300}, 1e-2f);

    b.setParent(nullptr, true);
    b.setParent(&a, false);
    expectNear(b.localPosition(), {1, 2, 3});
    expectNear(b.position(), {3, 1, 3});
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(TransformTest, CyclesAreRefused) {
    platform::LogCapture log;
    Transform& a = make("a");
    Transform& b = make("b", &a);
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
    EXPECT_EQ(root.child(2), nullptr);

    y.setAsFirstSibling();
    EXPECT_EQ(root.child(0), &y);
    EXPECT_EQ(x.siblingIndex(), 1);
    y.setAsLastSibling();
    EXPECT_EQ(y.siblingIndex(), 1);
    EXPECT_TRUE(deep.isChildOf(root));
    EXPECT_EQ(&deep.root(), &root);
}

}  // namespace
