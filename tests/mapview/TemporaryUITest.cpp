// The guide animation on a bare scene: paths from the children of their parents, shown and walked.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "mapview/TemporaryUI.h"

namespace {

// Builds a small scene with two guide paths and a panel for each, without the rest of the app. The
// scene belongs to the fixture, so it is made current in SetUp and must be released in TearDown.
struct GuideFixture : ::testing::Test {
    engine::Scene scene;
    TemporaryUI* guide = nullptr;
    engine::GameObject* figure = nullptr;
    std::vector<engine::GameObject*> panels;

    void SetUp() override {
        engine::Scene::setCurrent(&scene);
        guide = scene.createObject("Guide")->addComponent<TemporaryUI>();
        figure = scene.createObject("User");
        guide->user = figure;
        // Path 1: east 45, then north 90, turning to face each leg. Path 2: one point.
        addPath({{{0, 0, 0}, 0}, {{45, 0, 0}, 90}, {{45, 90, 0}, 180}});
        addPath({{{-10, 5, 0}, 30}});
        // Hide() is also the step that records the paths, so it has to come after both addPath
        // calls; Show and Move then work on what it recorded.
        guide->Hide();
    }
    void TearDown() override {
        // The objects are cleared while their scene is still the current one; the reset after that
        // keeps no pointer to a scene that is about to go away.
        scene.clear();
        engine::Scene::resetCurrent();
    }
    struct Point {
        engine::Vector3 at;
        // Degrees about z, the facing the figure takes on reaching this point.
        float turn;
    };
    // The parent and its panel are appended together, so both lists keep the same index: path 1
    // uses entry 0 of each.
    void addPath(const std::vector<Point>& points) {
        const int n = static_cast<int>(guide->mTfAc.size()) + 1;
        engine::GameObject* parent = scene.createObject("Path" + std::to_string(n));
        for (const Point& p : points) {
            engine::GameObject* o = engine::GameObject::create("P", &parent->transform());
            o->transform().setLocalPosition(p.at);
            o->transform().setLocalEulerAngles({0, 0, p.turn});
        }
        guide->mTfAc.emplace_back(&parent->transform());
        panels.push_back(scene.createObject("Panel" + std::to_string(n)));
        guide->mlistObj.emplace_back(panels.back());
    }
    void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so 0.5 seconds is 30 ticks even if the product
        // falls slightly below 30.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            scene.tick(1.0 / 60);
    }
    engine::Vector3 at() const { return figure->transform().position(); }
    float turn() const { return figure->transform().eulerAngles().z; }
};

TEST_F(GuideFixture, HideRecordsEachParentsChildrenAsAPathAndHidesEverything) {
    ASSERT_EQ(guide->paths().size(), 2u);
    EXPECT_EQ(guide->paths()[0].size(), 3u);
    EXPECT_EQ(guide->paths()[1].size(), 1u);
    EXPECT_FALSE(figure->activeSelf());
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());
}

TEST_F(GuideFixture, ShowPutsTheFigureOnThePathsStartAndShowsOnlyItsPanel) {
    guide->Show(2);
    EXPECT_TRUE(figure->activeSelf());
    EXPECT_NEAR(at().x, -10, 1e-4);
    EXPECT_NEAR(at().y, 5, 1e-4);
    EXPECT_NEAR(turn(), 30, 1e-3);
    EXPECT_FALSE(panels[0]->activeSelf());
    EXPECT_TRUE(panels[1]->activeSelf());
    // Numbers outside the paths change nothing.
    guide->Show(0);
    // Path numbers run from 1 to 2, so 0 and 3 lie just outside at either end.
    guide->Show(3);
    EXPECT_NEAR(at().x, -10, 1e-4);
    EXPECT_TRUE(panels[1]->activeSelf());
}

TEST_F(GuideFixture, MoveWalksThePathAtItsSpeedTurningAtEachPoint) {
    guide->Move(1);
    EXPECT_NEAR(at().x, 0, 1e-4);
    EXPECT_TRUE(panels[0]->activeSelf());
    run(0.5);  // half of the first 45-unit leg
    // The speed is 45 units a second: half a second covers 22.5.
    EXPECT_NEAR(at().x, 22.5, 1.0);
    EXPECT_NEAR(turn(), 0, 1e-3);
    run(1.0);  // past the corner, a third of the way north
    EXPECT_NEAR(at().x, 45, 1e-3);
    // 1.5 seconds make 67.5 units, of which 45 go east and the remaining 22.5 north.
    EXPECT_NEAR(at().y, 22.5, 1.5);
    EXPECT_NEAR(turn(), 90, 1e-3);
    // The whole path is 135 units or three seconds; at 3.5 the figure rests on the last point.
    run(2.0);
    EXPECT_NEAR(at().y, 90, 1e-3);
    // 180 and -180 are the same facing, so the sign read back does not matter.
    EXPECT_NEAR(std::abs(turn()), 180, 1e-3);
}

TEST_F(GuideFixture, ShowingAnotherPathStopsAWalk) {
    guide->Move(1);
    run(0.5);
    guide->Show(2);
    // A walk still running would carry the figure away from the single point of path 2 within this
    // second.
    run(1.0);
    EXPECT_NEAR(at().x, -10, 1e-4);
    EXPECT_NEAR(at().y, 5, 1e-4);
}

}  // namespace
