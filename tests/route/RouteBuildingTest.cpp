#include <gtest/gtest.h>

#include "RouteScene.h"
#include "route/RouteLinks.h"

namespace {

using routetest::Building;
using routetest::Pt;
using Names = std::vector<std::string>;

// Floor 2:
//
//   A(0,0) --- B(2,0) --- C(4,0)
//                |          |
//              D(2,2) --- E(4,2)  2FE0103#1,12        X(9,9) island
//
// Every link is two-way and 2 long, so A-B-C-E and A-B-D-E cost the same.
const std::vector<Pt> kFloor2 = {
    {"A", 0, 0, {"B"}},
    {"B", 2, 0, {"A", "C", "D"}},
    {"C", 4, 0, {"B", "2FE0103#1,12"}},
    {"D", 2, 2, {"B", "2FE0103#1,12"}},
    {"2FE0103#1,12", 4, 2, {"C", "D"}},
    {"X", 9, 9, {}},
};

void target(int floor, const std::string& uid) {
    RoadNodeUtil::navJson = NavJson{floor, uid};
}

TEST(RouteSameFloor, PieceEndsAtTheFirstNodeAnsweringTheKey) {
    Building b({}, kFloor2, {});
    b.standAt(2, 0.2f, 0.1f);
    target(2, "2FE010305");
    RoadNodeUtil::DrawLine("2FE010305", LocalState::Place, "", true, true, true);
    // Equal costs: the path found first (through C, settled before D) stays.
    EXPECT_EQ(b.drawnNames(), (Names{"A", "B", "C", "2FE0103#1,12"}));
    EXPECT_TRUE(RoadNodeUtil::isShowIng);
    EXPECT_EQ(RoadNodeUtil::endLocalName, "");
    EXPECT_EQ(MapUtil::targetFloor, 2);
    EXPECT_EQ(RoadNodeUtil::getBookFloor("2FE010305"), 2);
    EXPECT_EQ(RoadNodeUtil::getBookFloor("2FE010313"), -1);
}

TEST(RouteSameFloor, StartAtTheTargetIsTheTargetAlone) {
    Building b({}, kFloor2, {});
    b.standAt(2, 4.1f, 2.1f);
    target(2, "2FE0103");
    RoadNodeUtil::DrawLine("2FE0103", LocalState::Place, "", true, false, false);
    EXPECT_EQ(b.drawnNames(), (Names{"2FE0103#1,12"}));
}

TEST(RouteSameFloor, UnreachableTargetIsNoRoute) {
    Building b({}, kFloor2, {});
    b.standAt(2, 0, 0);
    target(2, "X");
    RouteOutcome outcome = RoadNodeUtil::DrawLine("X", LocalState::Place, "", false, true, true);
    EXPECT_TRUE(b.drawnNames().empty());
    EXPECT_EQ(outcome.failure, RouteFailure::Unreachable);
    EXPECT_EQ(outcome.toast, "路径规划失败");
    EXPECT_FALSE(RoadNodeUtil::isShowIng);
    EXPECT_EQ(floorCompare(*b.floors->model(2))->lineOf(LocalState::Place), nullptr);
}

TEST(RouteSameFloor, NoNodeInReachOrNoKeyDrawsNothing) {
    Building b({}, kFloor2, {});
    b.standAt(2, 6.5f, 6.5f);  // 3.5 from X, farther from the rest
    target(2, "C");
    EXPECT_EQ(RoadNodeUtil::DrawLine("C", LocalState::Place, "", false, true, true).failure,
              RouteFailure::NoStartNode);
    EXPECT_TRUE(b.drawnNames().empty());
    b.standAt(2, 0, 0);
    target(2, "NOPE");
    RouteOutcome outcome = RoadNodeUtil::DrawLine("NOPE", LocalState::Place, "", false, true, true);
    EXPECT_EQ(outcome.failure, RouteFailure::UnknownTarget);
    EXPECT_EQ(outcome.toast, "");
    EXPECT_TRUE(b.drawnNames().empty());
}

// Start node choice: the nearest node N1 lies behind a wall along y = 1; N2 is clear.
//
//   N1 (1, 1.5)
//   ===========  wall (0,0.9)-(2,0.9)-(2,1)-(0,1)
//   visitor (1, 0.5)
//   N2 (1, -1)
TEST(RouteStartNode, SkipsANodeBehindAWall) {
    std::vector<Pt> pts = {{"N1", 1, 1.5f, {"N2"}}, {"N2", 1, -1, {"N1"}}};
    Building b({}, pts, {}, {{{0, 0.9f}, {2, 0.9f}, {2, 1}, {0, 1}}});
    b.standAt(2, 1, 0.5f);
    ASSERT_NE(RoadNodeUtil::GetRoadNode(), nullptr);
    EXPECT_EQ(RoadNodeUtil::GetRoadNode()->strNodeName(), "N2");
    // Standing inside the wall every line crosses it: the nearest node is still the start.
    b.standAt(2, 1, 0.95f);
    EXPECT_EQ(RoadNodeUtil::GetRoadNode()->strNodeName(), "N1");
}

// The sightline to the nearest node crosses an axis-parallel wall on a slant, where a rounded crossing
// point rarely lies exactly on the wall's line: the wall must still block it.
TEST(RouteStartNode, SlantedSightlinesThroughAWallAreBlocked) {
    const float starts[][2] = {{0.3f, 0.1f}, {0.37f, 0.23f}, {1.11f, 0.41f}, {0.71f, 0.13f}};
    for (const auto& at : starts) {
        std::vector<Pt> pts = {{"Behind", at[0] + 0.7f, 1.9f, {"Clear"}},
                               {"Clear", at[0], at[1] - 2.2f, {"Behind"}}};
        // A thin wall from x 0 to 3 between y 1.0 and 1.0001.
        Building b({}, pts, {}, {{{0, 1.0f}, {3, 1.0f}, {3, 1.0001f}, {0, 1.0001f}}});
        PlayerControll* marker = b.standAt(2, at[0], at[1]);
        std::vector<ResultNearRoad> near = RoadNodeUtil::getNearRoad(marker->transform(), 2);
        ASSERT_EQ(near.size(), 2u);
        ASSERT_LT(near[0].dis, near[1].dis);  // "Behind" is the nearer one
        ASSERT_NE(RoadNodeUtil::GetRoadNode(), nullptr);
        EXPECT_EQ(RoadNodeUtil::GetRoadNode()->strNodeName(), "Clear") << at[0] << "," << at[1];
    }
}

TEST(RouteStartNode, AllBlockedGivesTheNearest) {
    std::vector<Pt> pts = {{"N1", 1, 1.5f, {}}, {"N2", 1.5f, 2, {}}};
    Building b({}, pts, {}, {{{0, 0.9f}, {2, 0.9f}, {2, 1}, {0, 1}}});
    b.standAt(2, 1, 0.5f);
    EXPECT_EQ(RoadNodeUtil::GetRoadNode()->strNodeName(), "N1");
}

TEST(RouteStartNode, CandidatesNeverOfferWalkways) {
    std::vector<Pt> pts = {
        {"W", 0, 0, {}}, {"S", 1, 0, {}, LocalState::Stairs}, {"P", 2, 0, {}, LocalState::Place}};
    Building b({}, pts, {});
    PlayerControll* marker = b.standAt(2, 0, 0);
    Names names;
    for (RoadNode* n : RoadNodeUtil::getNearPosition(marker->transform(), 2))
        names.push_back(n->strNodeName());
    EXPECT_EQ(names, (Names{"S", "P"}));
}

// Floor 2 with stairs S2 4.0 away and an elevator L2 farther; both arrive on floor 3.
//
//   floor 2:  S2(4,0) --- V(0,0) --- L2(-e,0)
//   floor 3:  S3(4,0) --- M(0,0) --- L3(-8,0) ; T3 target beside M
std::vector<Pt> crossFloor2(float elevatorAt) {
    return {
        {"V", 0, 0, {"S2", "L2"}},
        {"S2", 4, 0, {"V"}, LocalState::Stairs, {{3, "S3"}}},
        {"L2", -elevatorAt, 0, {"V"}, LocalState::Elevator, {{3, "L3"}}},
    };
}
const std::vector<Pt> kCross3 = {
    {"S3", 4, 0, {"M"}, LocalState::Stairs, {{2, "S2"}}},
    {"M", 0, 0, {"S3", "L3", "T3"}},
    {"L3", -8, 0, {"M"}, LocalState::Elevator, {{2, "L2"}}},
    {"T3", 0, 2, {"M"}},
};

TEST(RouteAcrossFloors, ElevatorUnlessFiveFartherThanTheStairs) {
    struct Case {
        float elevatorAt;
        LocalState prefer;
        Names piece;
        int stateIdx;
        std::string arrival;
    };
    const Case cases[] = {
        {8.9f, LocalState::Place, {"V", "L2"}, 1, "L3"},
        {9.0f, LocalState::Place, {"V", "S2"}, 0, "S3"},
        {8.9f, LocalState::Stairs, {"V", "S2"}, 0, "S3"},
        {20.0f, LocalState::Elevator, {"V", "L2"}, 1, "L3"},
    };
    for (const Case& c : cases) {
        Building b({}, crossFloor2(c.elevatorAt), kCross3);
        b.standAt(2, 0, 0);
        target(3, "T3");
        RoadNodeUtil::DrawLine("T3", c.prefer, "", false, true, true);
        EXPECT_EQ(b.drawnNames(), c.piece) << c.elevatorAt;
        EXPECT_EQ(RoadNodeUtil::stateIdx, c.stateIdx) << c.elevatorAt;
        EXPECT_EQ(RoadNodeUtil::startLocalName, c.arrival) << c.elevatorAt;
        EXPECT_EQ(RoadNodeUtil::endLocalName, "T3");
        EXPECT_EQ(MapUtil::targetFloor, 3);

        // Reaching floor 3: its piece starts at the arrival node.
        b.floors->show(3);
        RoadNodeUtil::DrawLine("T3", LocalState::Place, RoadNodeUtil::startLocalName, false, true, false);
        Names expected = c.arrival == "L3" ? Names{"L3", "M", "T3"} : Names{"S3", "M", "T3"};
        EXPECT_EQ(b.drawnNames(), expected) << c.elevatorAt;
    }
}

TEST(RouteAcrossFloors, TargetOnFloorOneFromAnotherFloorIsRefused) {
    Building b(kCross3, crossFloor2(8), kCross3);
    b.standAt(3, 0, 0);
    target(1, "T3");
    std::vector<std::string> shown;
    routelinks::setToastSink([&](const std::string& text) { shown.push_back(text); });
    RouteOutcome outcome = RoadNodeUtil::DrawLine("T3", LocalState::Place, "", false, true, true);
    routelinks::setToastSink(nullptr);
    EXPECT_EQ(outcome.failure, RouteFailure::Unreachable);
    EXPECT_EQ(outcome.toast, "路径规划失败");
    EXPECT_EQ(shown, (std::vector<std::string>{"路径规划失败"}));
    EXPECT_TRUE(b.drawnNames().empty());
}

TEST(RouteAcrossFloors, NoLinkBetweenTheFloorsIsNoRoute) {
    Building b({}, kFloor2, kCross3);
    b.standAt(2, 0, 0);
    target(3, "T3");
    EXPECT_EQ(RoadNodeUtil::DrawLine("T3", LocalState::Place, "", false, true, true).failure,
              RouteFailure::Unreachable);
    EXPECT_TRUE(b.drawnNames().empty());
    RoadNode* link = nullptr;
    EXPECT_EQ(RoadNodeUtil::getTragetName(2, 3, LocalState::Place, link), "");
    EXPECT_EQ(link, nullptr);
    // A shelf code on no floor: no route and no message.
    target(-1, "T3");
    RouteOutcome onNoFloor = RoadNodeUtil::DrawLine("T3", LocalState::Place, "", true, true, true);
    EXPECT_TRUE(b.drawnNames().empty());
    EXPECT_FALSE(onNoFloor.drawn());
    EXPECT_EQ(onNoFloor.toast, "");
}

TEST(RouteAcrossFloors, LaterStairsWinAtAnEqualDistance) {
    std::vector<Pt> floor2 = {
        {"V", 0, 0, {"S2a", "S2b"}},
        {"S2a", 3, 0, {"V"}, LocalState::Stairs, {{3, "S3"}}},
        {"S2b", -3, 0, {"V"}, LocalState::Stairs, {{3, "S3"}}},
    };
    Building b({}, floor2, kCross3);
    b.standAt(2, 0, 0);
    RoadNode* link = nullptr;
    EXPECT_EQ(RoadNodeUtil::getTragetName(2, 3, LocalState::Place, link), "S2b");
    EXPECT_EQ(RoadNodeUtil::stateIdx, 0);
    // Stairs that lead elsewhere are no candidates.
    EXPECT_EQ(RoadNodeUtil::getTragetName(2, 1, LocalState::Place, link), "");
}

// Drawing and following on floor 2 (the kFloor2 graph).
TEST(RouteDrawing, SameKindLineIsReusedOnlyForTheSamePiece) {
    Building b({}, kFloor2, {});
    PostionCompare* com = floorCompare(*b.floors->model(2));
    b.standAt(2, 0, 0);
    target(2, "C");
    RoadNodeUtil::DrawLine("C", LocalState::Place, "", false, true, true);
    LineCreate* first = com->lineOf(LocalState::Place);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->lineJson().size(), 1u);  // A-B-C is one straight run
    EXPECT_EQ(first->lineJson()[0].iEND, 2);

    RoadNodeUtil::DrawLine("C", LocalState::Place, "", false, true, true);
    EXPECT_EQ(com->lineOf(LocalState::Place), first);

    target(2, "D");
    RoadNodeUtil::DrawLine("D", LocalState::Place, "", false, true, true);
    b.floors->step();
    LineCreate* second = com->lineOf(LocalState::Place);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_EQ(second->lineJson().size(), 2u);  // A-B, then the turn to D
    EXPECT_FLOAT_EQ(second->lineJson()[1].angle.z, 0);
    EXPECT_EQ(second->transform().childCount(), 2);

    // The first strip lies along A-B: centre (1, 0), rotated to +x, 2.1 long and 0.1 wide.
    LineStrip* strip = second->transform().child(0)->gameObject().getComponent<LineStrip>();
    ASSERT_NE(strip, nullptr);
    EXPECT_FLOAT_EQ(strip->size.x, 0.1f);
    EXPECT_FLOAT_EQ(strip->size.y, 2.1f);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (engine::Vector3 c : strip->worldCorners()) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    EXPECT_NEAR(minX, -0.05f, 1e-4);
    EXPECT_NEAR(maxX, 2.05f, 1e-4);
    EXPECT_NEAR(minY, -0.05f, 1e-4);
    EXPECT_NEAR(maxY, 0.05f, 1e-4);
}

TEST(RouteDrawing, FollowingCountsTheRemainingLengthAndArrives) {
    Building b({}, kFloor2, {});
    PlayerControll* marker = b.standAt(2, 0, 0.5f);
    target(2, "C");
    RoadNodeUtil::DrawLine("C", LocalState::Place, "", false, true, true);
    DrawLineManager* manager = DrawLineManager::I();
    EXPECT_TRUE(marker->mTfStart->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(marker->mTfEnd->localPosition().x, 4.01f);
    EXPECT_FLOAT_EQ(marker->mTfEnd->localPosition().y, 0.24f);
    EXPECT_FALSE(manager->ShowIng());
    b.floors->step();
    ASSERT_TRUE(manager->ShowIng());
    // A-B-C is 4 scene units: 4 / 0.7786475 * 12 metres.
    EXPECT_EQ(MapUtil::getdisInfo().dis, 61);
    // Standing on the first point passes it: B-C remains.
    marker->transform().setLocalPosition({0, 0, 0});
    b.floors->step();
    EXPECT_EQ(MapUtil::getdisInfo().dis, 30);
    int arrivals = 0;
    manager->arrivedAtTarget.AddListener([&] { ++arrivals; });
    marker->transform().setLocalPosition({3.7f, 0, 0});
    b.floors->step();
    EXPECT_TRUE(manager->arrived());
    EXPECT_FALSE(manager->ShowIng());
    b.floors->step();  // following has stopped: arrival is told once
    EXPECT_EQ(arrivals, 1);
}

// Every request tells the route manager's listeners what it did, the same outcome it returns.
TEST(RouteOutcomes, ListenersHearEachRequestsOutcome) {
    Building b({}, kFloor2, {});
    b.standAt(2, 0, 0);
    std::vector<RouteOutcome> heard;
    DrawLineManager::I()->routePlanned.AddListener([&](const RouteOutcome& o) { heard.push_back(o); });
    target(2, "C");
    RouteOutcome drawn = RoadNodeUtil::DrawLine(RouteRequest{"C", LocalState::Place, "", false, true, true});
    target(2, "X");
    RouteOutcome refused = RoadNodeUtil::DrawLine(RouteRequest{"X", LocalState::Place, "", false, true, true});
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(drawn.drawn());
    EXPECT_EQ(drawn.floor, 2);
    EXPECT_EQ(drawn.kind, LocalState::Place);
    ASSERT_EQ(drawn.piece.size(), 3u);
    EXPECT_EQ(drawn.piece.back()->gameObject().name(), "C");
    EXPECT_EQ(heard[0].piece, drawn.piece);
    EXPECT_EQ(heard[1].failure, RouteFailure::Unreachable);
    EXPECT_EQ(heard[1].toast, refused.toast);
}

// The failures that are not about the graph: no target, no marker shown, a start not on the floor, a
// planned node whose object is gone.
TEST(RouteOutcomes, EachFailureHasItsKind) {
    Building b({}, kFloor2, {});
    EXPECT_EQ(RoadNodeUtil::DrawLine(RouteRequest{"C"}).failure, RouteFailure::UnknownTarget);
    target(2, "C");
    // No floor model is shown, so no marker stands anywhere.
    for (int f = 1; f <= 3; ++f)
        b.floors->model(f)->setActive(false);
    MapUtil::nowFloor = 5;
    EXPECT_EQ(RoadNodeUtil::DrawLine(RouteRequest{"C"}).failure, RouteFailure::NoPosition);

    b.standAt(2, 0, 0);
    RouteOutcome noStart = RoadNodeUtil::DrawLine(RouteRequest{"C", LocalState::Place, "NOPE"});
    EXPECT_EQ(noStart.failure, RouteFailure::NoStartNode);
    EXPECT_NE(noStart.detail.find("route to \"C\""), std::string::npos) << noStart.detail;

    RoadNodeUtil::getTfByName("B", 2)->gameObject().setName("B-renamed");
    RouteOutcome lost = RoadNodeUtil::DrawLine(RouteRequest{"C"});
    EXPECT_EQ(lost.failure, RouteFailure::MissingTransform);
    EXPECT_EQ(lost.toast, RoadNodeUtil::kPlanFailed);
    EXPECT_STREQ(routeFailureName(lost.failure), "missing transform");
}

TEST(RouteDrawing, SnappingWorksOnTheDrawnPiece) {
    Building b({}, kFloor2, {});
    PlayerControll* marker = b.standAt(2, 0, 0);
    LastJson json;
    bool rethink = true;
    // Nothing drawn yet.
    EXPECT_EQ(RoadNodeUtil::getNearMoveIng({1, 1}, json, rethink), engine::Vector3());
    EXPECT_EQ(json.vStart, 0);
    EXPECT_EQ(json.vEnd, 1);
    EXPECT_FALSE(rethink);

    marker->lastJson = LastJson{3, 4, {9, 9}};
    target(2, "2FE0103");
    RoadNodeUtil::DrawLine("2FE0103", LocalState::Place, "", false, true, true);
    EXPECT_FALSE(marker->lastJson.has_value());  // a new route starts afresh
    // Drawn: A(0,0) B(2,0) C(4,0) E(4,2). Beside C-E, 0.3 off the line.
    engine::Vector3 s = RoadNodeUtil::getNearMoveIng({4.3f, 1.2f}, json, rethink);
    EXPECT_NEAR(s.x, 4, 1e-5);
    EXPECT_NEAR(s.y, 1.2f, 1e-5);
    EXPECT_EQ(json.vStart, 2);
    EXPECT_EQ(json.vEnd, 3);
    EXPECT_EQ(json.local, s);
    EXPECT_FALSE(rethink);
    bool far = false;
    EXPECT_EQ(RoadNodeUtil::RecentlyV3({4, 9}, far),
              engine::Vector3(4, 0, 0));  // E, the last, is not considered
    EXPECT_TRUE(far);
}

TEST(RouteDrawing, EndRemovesTheLinesOfEveryFloor) {
    Building b({}, kFloor2, {});
    b.standAt(2, 0, 0);
    target(2, "C");
    RoadNodeUtil::DrawLine("C", LocalState::Place, "", false, true, true);
    DrawLineManager::I()->End();
    EXPECT_TRUE(DrawLineManager::I()->bClear());
    EXPECT_EQ(floorCompare(*b.floors->model(2))->lineOf(LocalState::Place), nullptr);
    EXPECT_FALSE(PlayerControll::IF(2)->mTfStart->gameObject().activeSelf());
}

TEST(RouteState, ClearForgetsTheRouteButKeepsTheTarget) {
    Building b({}, crossFloor2(8), kCross3);
    b.standAt(2, 0, 0);
    target(3, "T3");
    RoadNodeUtil::DrawLine("T3", LocalState::Place, "", true, true, true);
    ASSERT_TRUE(RoadNodeUtil::isShowIng);
    RoadNodeUtil::Clear();
    EXPECT_FALSE(RoadNodeUtil::isShowIng);
    EXPECT_FALSE(RoadNodeUtil::isBook);
    EXPECT_EQ(RoadNodeUtil::endLocalName, "");
    EXPECT_EQ(RoadNodeUtil::startLocalName, "");
    EXPECT_TRUE(RoadNodeUtil::mTfRoads.empty());
    EXPECT_EQ(RoadNodeUtil::navJson->uid, "T3");
    EXPECT_EQ(RoadNodeUtil::stateIdx, 1);
}

TEST(RouteState, DuplicateNamesAreMarkedAndBothAnswer) {
    std::vector<Pt> pts = {{"S12", 0, 0, {"S12"}}, {"S12", 1, 0, {}}};
    Building b({}, pts, {});
    std::vector<RoadNode*> nodes = RoadNodeUtil::nodes(2);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]->gameObject().name(), "S12");
    EXPECT_EQ(nodes[1]->gameObject().name(), "S12*");
    EXPECT_EQ(MapUtil::getPointNodes(2)[1].name, "S12*");
    EXPECT_TRUE(nodes[1]->isThisNode("S12"));
}

// One call forgets the run: nodes, route state, map data, the toast sink, the marker, the scene.
TEST(RouteState, ResetRunStateForgetsTheWholeRun) {
    std::vector<std::string> shown;
    {
        Building b({}, kFloor2, {});
        b.standAt(2, 0, 0);
        target(2, "C");
        ASSERT_TRUE(RoadNodeUtil::DrawLine(RouteRequest{"C"}).drawn());
        routelinks::setToastSink([&](const std::string& text) { shown.push_back(text); });
        engine::resetRunState();
        EXPECT_EQ(engine::Scene::current(), nullptr);
        EXPECT_TRUE(RoadNodeUtil::nodes(2).empty());
        EXPECT_FALSE(RoadNodeUtil::navJson);
        EXPECT_FALSE(RoadNodeUtil::isShowIng);
        EXPECT_TRUE(MapUtil::getPointNodes(2).empty());
        EXPECT_EQ(MapUtil::nowFloor, 0);
        EXPECT_FALSE(Calibration::hasShared());
        routelinks::showToast("t");
        EXPECT_TRUE(shown.empty());
    }
}

// A node registers once; a node destroyed leaves its floor and a node made later joins it.
TEST(RoadRegistry, EachNodeOnceAndDeadNodesLeave) {
    Building b({}, {{"A", 0, 0, {"B"}}, {"B", 1, 0, {"A"}}}, {});
    RoadNode* a = RoadNodeUtil::nodes(2)[0];
    RoadNodeUtil::registerNode(a);
    EXPECT_EQ(RoadNodeUtil::nodes(2).size(), 2u);
    a->gameObject().destroy();
    b.floors->step();
    EXPECT_EQ(RoadNodeUtil::graph(2).size(), 1u);
    EXPECT_EQ(RoadNodeUtil::nodeByName("B", 2)->strNodeName(), "B");

    engine::GameObject* c = engine::GameObject::create("C", &b.floors->model(2)->transform());
    c->addComponent<RoadNode>()->Init(PointJson{"C", 0, 0, {"B"}, 2, 3, {}});
    RoadNodeUtil::registerNode(c->getComponent<RoadNode>());
    std::vector<RoadNode*> nodes = RoadNodeUtil::nodes(2);
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1]->strNodeName(), "C");
    EXPECT_EQ(RoadNodeUtil::nodeByName("C", 2), nodes[1]);
}

}  // namespace
