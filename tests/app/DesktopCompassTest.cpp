// The desktop's heading: the direction walked between reported positions, which the heading arrow
// over the marker takes.
#include "app/AppFixture.h"
#include "engine/Input.h"
#include "mapview/MapLabels.h"
#include "scene/app/DesktopCompass.h"

using namespace apptest;

TEST(DesktopCompassHeading, ClockwiseFromNorth) {
    struct Case {
        double dx, dy;
        float heading;
    };
    const Case cases[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, 270}, {1, 1, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(DesktopCompass::headingOf(0, 0, c.dx, c.dy), c.heading, 1e-3) << c.dx << "," << c.dy;
}

TEST_F(AppFixture, WalkingEastTurnsTheHeadingArrowEastAndSmallStepsDoNot) {
    start();
    tapTab(ButtonList_Bottom::kMap);
    position("13100000&4740000&1");
    wait(0.6);
    position("13100000.2&4740000&1");  // under half a metre: no heading yet
    wait(0.1);
    EXPECT_EQ(scene.input().compassHeading(), 0);
    position("13100005&4740000&1");
    wait(0.1);
    EXPECT_NEAR(scene.input().compassHeading(), 90, 1e-3);
    ItemArrow* arrow = TitleNameMgr::I()->itemArrow.get();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->gameObject().activeSelf());
    EXPECT_NEAR(arrow->local.z, -90, 1e-3);
}
