/*
 * Checks that the marker accessors follow the building's floors, that a marker places its start
 * and end pins by the route's ends, and that destroyed markers are no longer handed out. The tests
 * set up a small building, change which floor is shown or destroy the floor models, and then ask
 * the accessors again.
 */
#include "positioning/PlayerControll.h"

#include <gtest/gtest.h>

#include "route/RouteScene.h"

namespace {

using routetest::Building;

TEST(PlayerControll, AccessorFollowsTheShownFloor) {
    Building b({{"A", 0, 0, {}}}, {{"A", 0, 0, {}}}, {{"A", 0, 0, {}}});
    b.floors->show(3);
    ASSERT_NE(PlayerControll::I(), nullptr);
    EXPECT_EQ(PlayerControll::I()->floor, 3);
    b.floors->show(2);
    EXPECT_EQ(PlayerControll::I()->floor, 2);
    EXPECT_EQ(PlayerControll::All().size(), 3u);
    EXPECT_EQ(PlayerControll::IF(1)->floor, 1);
    EXPECT_EQ(PlayerControll::IF(4), nullptr);
    // With no floor shown, the last marker found stands.
    b.floors->model(2)->setActive(false);
    EXPECT_EQ(PlayerControll::I()->floor, 2);
    // The marker's view of an obstacle corner is the floor's own conversion.
    EXPECT_EQ(PlayerControll::I()->GetVector({4, 5}),
              floorCompare(*b.floors->model(2))->getMapWorldPoint({4, 5}));
}

TEST(PlayerControll, PinsStandJustAboveTheRouteEnds) {
    Building b({}, {{"A", 0, 0, {}}}, {});
    PlayerControll* marker = b.standAt(2, 0, 0);
    marker->SetStartAndEnd({1, 2, 5}, {3, 4, 5}, true);
    EXPECT_TRUE(marker->mTfStart->gameObject().activeSelf());
    EXPECT_TRUE(marker->mTfEnd->gameObject().activeSelf());
    // The pin is shifted by 0.01 in x and 0.24 in y, and its z is set to 0: (1, 2, 5) becomes
    // (1.01, 2.24, 0). The end pin gets the same shift.
    EXPECT_EQ(marker->mTfStart->localPosition(), engine::Vector3(1.01f, 2.24f, 0));
    EXPECT_EQ(marker->mTfEnd->localPosition(), engine::Vector3(3.01f, 4.24f, 0));
    marker->HideStartAndEnd();
    EXPECT_FALSE(marker->mTfStart->gameObject().activeSelf());
    EXPECT_FALSE(marker->mTfEnd->gameObject().activeSelf());
}

TEST(PlayerControll, GoneMarkersAreNone) {
    Building b({}, {{"A", 0, 0, {}}}, {});
    b.floors->show(2);
    ASSERT_NE(PlayerControll::I(), nullptr);
    // The cached marker goes with its floor models; the accessor then gives none.
    for (int f = 1; f <= FloorScene::kFloors; ++f) b.scene->destroyImmediate(b.floors->model(f));
    // No frame runs between the destruction and this call, so the pointer obtained above must
    // already have been dropped.
    EXPECT_EQ(PlayerControll::I(), nullptr);
    EXPECT_TRUE(PlayerControll::All().empty());
    EXPECT_EQ(PlayerControll::IF(2), nullptr);
}

}  // namespace
