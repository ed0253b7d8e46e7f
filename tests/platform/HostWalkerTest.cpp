/*
 * Checks PositioningWalker, which makes up position messages for a walk along a route of points.
 * Some tests go through walk(), which runs a DesktopHost on a hand-set clock at 60 frames a second
 * and parses what it delivers; others call the walker's own start and poll to control the moments
 * exactly. The routes mostly have noise off, so positions can be computed by hand as pace times
 * seconds. The last test covers reading routes from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "HostInbox.h"
#include "platform/HostDesktop.h"
#include "platform/PositioningWalker.h"

using platform::DesktopHost;
using platform::HostConfig;
using platform::HostError;
using platform::HostMessage;
using platform::PositioningWalker;
using platform::WalkPoint;
using platform::WalkRoute;

namespace {

// One parsed message, with the time of the frame that delivered it rather than the time it was
// due.
struct Fix {
    double time;
    double x;
    double y;
    int floor;
};

Fix parseFix(double time, const std::string& text) {
    Fix fix{time, 0, 0, 0};
    // All three fields must be read. The check is not fatal, so after a failure the unread fields
    // stay 0.
    EXPECT_EQ(std::sscanf(text.c_str(), "%lf&%lf&%d", &fix.x, &fix.y, &fix.floor), 3) << text;
    return fix;
}

// Runs the walker in a desktop host at 60 frames a second for `seconds` and parses every message.
std::vector<Fix> walk(const WalkRoute& route, double seconds) {
    DesktopHost host(std::make_unique<PositioningWalker>(route), HostConfig{});
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    // Sets the host's clock to 0 before the call, so the walk starts at 0 and not with the first
    // frame of the loop.
    host.poll(0);
    host.call("InitDWSdk");
    std::vector<Fix> fixes;
    // Rounds instead of truncating, so a product just below a whole number does not lose a frame.
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 1; i <= frames; ++i) {
        // Divided afresh for each frame, not summed, so rounding does not build up and whole
        // seconds come out exact: 60 / 60.0 is 1.
        const double now = i / 60.0;
        const size_t before = inbox.got.size();
        host.poll(now);
        for (size_t k = before; k < inbox.got.size(); ++k) {
            EXPECT_EQ(inbox.got[k].objectName, "WebToApp");
            EXPECT_EQ(inbox.got[k].method, "SdkLocaltiion");
            fixes.push_back(parseFix(now, inbox.got[k].text));
        }
    }
    return fixes;
}

// 24 m east on floor 1.
WalkRoute corridor() {
    // Keeps the default pace of 1.2 m a second, so the 24 m take 20 s.
    WalkRoute route;
    route.points = {{13100010, 4740012, 1}, {13100034, 4740012, 1}};
    route.noise = 0;
    return route;
}

}  // namespace

TEST(HostWalker, WalksAtPaceWithOneMessageASecondInTheMessageFormat) {
    const auto fixes = walk(corridor(), 10.0);
    // Messages for 0 s (sent with the first frame after InitDWSdk), 1 s, ... 10 s.
    ASSERT_EQ(fixes.size(), 11u);
    for (size_t i = 0; i < fixes.size(); ++i) {
        const double t = static_cast<double>(i);
        // With the default pace the last fix, at 10 s, is 12 m along.
        EXPECT_NEAR(fixes[i].x, 13100010 + 1.2 * t, 1e-3) << i;
        EXPECT_NEAR(fixes[i].y, 4740012, 1e-3);
        EXPECT_EQ(fixes[i].floor, 1);
    }
    for (size_t i = 1; i < fixes.size(); ++i) {
        // A message can only leave with a frame, so a gap may be off by one. The first gap is: the
        // message for 0 s goes out at 1/60 s and the next at 1 s, exactly at the bound, hence the
        // extra 1e-9.
        EXPECT_NEAR(fixes[i].time - fixes[i - 1].time, 1.0, 1.0 / 60 + 1e-9);
    }
}

TEST(HostWalker, MessageTextIsPlainDecimalsAndAFloor) {
    DesktopHost host(std::make_unique<PositioningWalker>(corridor()), HostConfig{});
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    host.call("InitDWSdk");
    // The first poll sets the start, whatever its clock says, so there is one message, for the
    // starting point, and not one for each of 3 s.
    host.poll(3.0);
    ASSERT_EQ(inbox.got.size(), 1u);
    EXPECT_TRUE(std::regex_match(inbox.got[0].text, std::regex(R"(\d+\.\d{3}&\d+\.\d{3}&-?\d+)")))
        << inbox.got[0].text;
    EXPECT_EQ(inbox.got[0].text, "13100010.000&4740012.000&1");
    // A coordinate below zero is raised to 0, which keeps the minus sign out of the format; the
    // pattern above allows one for the floor alone. The other value shows rounding to three
    // decimals.
    EXPECT_EQ(PositioningWalker::formatMessage(-0.4, 4740012.0004, 2), "0.000&4740012.000&2");
}

TEST(HostWalker, AfterAStallSendsTheLatestPositionNotABurst) {
    PositioningWalker walker(corridor());
    std::vector<HostMessage> out;
    walker.start(100.0);
    walker.poll(100.0, out);
    // Ticks 1 to 5 are due, but just the latest is sent, with its own position: 5 x 1.2 = 6 m, not
    // the 6.6 m of 5.5 s.
    walker.poll(105.5, out);  // five ticks missed
    // Nothing is due here. The ticks stay on whole seconds after the start, so the next comes at
    // 106.0, not a second after the late poll.
    walker.poll(105.9, out);
    walker.poll(106.0, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].text, "13100016.000&4740012.000&1");  // the position at 5 s
    EXPECT_EQ(out[2].text, "13100017.200&4740012.000&1");
}

TEST(HostWalker, StandsAtTheEndAndKeepsReporting) {
    const auto fixes = walk(corridor(), 40.0);
    ASSERT_EQ(fixes.size(), 41u);
    // The end is reached at 20 s; from then on the position stands still while the messages go on.
    for (size_t i = 21; i < fixes.size(); ++i) {
        EXPECT_NEAR(fixes[i].x, 13100034, 1e-3) << i;
    }
}

TEST(HostWalker, StartDelayHoldsTheFirstMessage) {
    WalkRoute route = corridor();
    route.startDelay = 2.5;
    const auto fixes = walk(route, 5.0);
    ASSERT_FALSE(fixes.empty());
    EXPECT_NEAR(fixes[0].time, 2.5, 1.0 / 60 + 1e-9);
    // The walk itself waits as well: had it begun at 0, the first fix would already be 3 m along.
    EXPECT_NEAR(fixes[0].x, 13100010, 1e-3);
}

TEST(HostWalker, NoiseIsBoundedCentredAndRepeatsWithItsSeed) {
    WalkRoute route;
    // A single point means standing still, so any deviation is noise.
    route.points = {{13100020, 4740020, 2}};
    route.noise = 0.5;
    // A fixed seed makes the figures below come out the same on each run.
    route.seed = 42;
    route.interval = 0.1;
    PositioningWalker walker(route);
    walker.start(0);
    std::vector<HostMessage> out;
    for (int i = 0; i < 3000; ++i) {
        // One poll for each interval gives one message each, 3000 in total.
        walker.poll(i * 0.1, out);
    }
    ASSERT_EQ(out.size(), 3000u);
    double sum = 0;
    double sumSq = 0;
    double worst = 0;
    for (const HostMessage& m : out) {
        const Fix fix = parseFix(0, m.text);
        EXPECT_EQ(fix.floor, 2);
        for (double d : {fix.x - 13100020, fix.y - 4740020}) {
            sum += d;
            sumSq += d * d;
            worst = std::max(worst, std::abs(d));
        }
    }
    // Both coordinates of the 3000 messages are pooled.
    const double n = 6000;
    const double mean = sum / n;
    const double sd = std::sqrt(sumSq / n - mean * mean);
    // The extra 0.0005 is the rounding of the text to three decimals.
    EXPECT_LE(worst, 3 * 0.5 + 0.0005) << "noise is cut off at three standard deviations";
    EXPECT_GT(worst, 1.0) << "the noise should reach out to its tails";
    // The mean of 6000 such values strays by about 0.5 / sqrt(6000) = 0.0065, so 0.03 is a wide
    // margin.
    EXPECT_NEAR(mean, 0, 0.03);
    // The tolerance also covers the cut tails, which pull the spread slightly below 0.5.
    EXPECT_NEAR(sd, 0.5, 0.04);

    // A new walker on the same route must repeat the sequence, so the noise may depend on nothing
    // but the route and its seed.
    PositioningWalker again(route);
    again.start(0);
    std::vector<HostMessage> repeat;
    for (int i = 0; i < 20; ++i) {
        again.poll(i * 0.1, repeat);
    }
    EXPECT_EQ(repeat, std::vector<HostMessage>(out.begin(), out.begin() + 20));

    route.seed = 43;
    PositioningWalker other(route);
    other.start(0);
    std::vector<HostMessage> different;
    other.poll(0, different);
    EXPECT_NE(different[0].text, out[0].text);
}

TEST(HostWalker, CrossesFloorsHalfwayThroughTheStairs) {
    // Floor 1 corridor of 12 m to the stairs, the stairs (same spot on both floors, 8 s), then 12 m on
    // floor 2.
    WalkRoute route;
    route.points = {
        {13100000, 4740000, 1}, {13100012, 4740000, 1}, {13100012, 4740000, 2}, {13100012, 4740012, 2}};
    route.noise = 0;
    route.floorChange = 8;
    PositioningWalker walker(route);
    // 12 m at 1.2 m a second take 10 s on each floor, with 8 s of stairs between.
    EXPECT_NEAR(walker.duration(), 10 + 8 + 10, 1e-9);

    const auto fixes = walk(route, 30.0);
    ASSERT_EQ(fixes.size(), 31u);
    int changes = 0;
    for (size_t i = 0; i < fixes.size(); ++i) {
        const double t = static_cast<double>(i);
        // The stairs last from 10 to 18 s, so the floor flips at 10 + 8 / 2 = 14 s, and the fix at
        // exactly 14 already reports floor 2.
        EXPECT_EQ(fixes[i].floor, t < 14 ? 1 : 2) << "at " << t << " s";
        if (i > 0 && fixes[i].floor != fixes[i - 1].floor) {
            ++changes;
        }
        if (t >= 10 && t <= 18) {  // on the stairs
            EXPECT_NEAR(fixes[i].x, 13100012, 1e-3);
            EXPECT_NEAR(fixes[i].y, 4740000, 1e-3);
        }
    }
    // One change in total: the floor does not flicker around the halfway point.
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(fixes.back().y, 4740012, 1e-3);

    // A long elevator ride is walked at pace when it is longer than floorChange.
    route.points = {{13100000, 4740000, 1}, {13100024, 4740000, 3}};
    // 24 m at pace take 20 s, more than the 8 s of floorChange, so the longer time counts.
    EXPECT_NEAR(PositioningWalker(route).duration(), 20, 1e-9);
}

TEST(HostWalker, ReadsWalkFilesAndRefusesFaultyOnes) {
    // Coordinates may be given as numbers or as decimal strings, even mixed within one file.
    const WalkRoute route = PositioningWalker::parseRoute(
        R"({"speed": 1.5, "noise": 0, "seed": 9, "interval": 0.5, "floorChange": 4, "startDelay": 1,
            "points": [{"x": "13100010.25", "y": "4740012", "floor": 1}, {"x": 13100020, "y": 4740012.5, "floor": 2}]})",
        "w.json");
    // Exact comparison works because 1.5 and 0.5 have exact binary forms.
    EXPECT_EQ(route.speed, 1.5);
    EXPECT_EQ(route.noise, 0);
    EXPECT_EQ(route.seed, 9u);
    EXPECT_EQ(route.interval, 0.5);
    EXPECT_EQ(route.floorChange, 4);
    EXPECT_EQ(route.startDelay, 1);
    ASSERT_EQ(route.points.size(), 2u);
    EXPECT_DOUBLE_EQ(route.points[0].x, 13100010.25);
    EXPECT_DOUBLE_EQ(route.points[1].y, 4740012.5);
    EXPECT_EQ(route.points[1].floor, 2);
    // Keys left out keep their defaults, here the pace.
    EXPECT_EQ(PositioningWalker::parseRoute(R"({"points": [{"x": 1, "y": 2, "floor": 1}]})", "w").speed, 1.2);

    struct Case {
        const char* json;
        const char* error;
    };
    // Errors name the key by its path, such as points[0].x. Unknown keys are refused, so a
    // misspelt "sped" does not quietly leave the default pace in force.
    const Case cases[] = {
        {"[1, 2]", "must hold a JSON object"},
        {"{", "is not JSON"},
        {"{}", "\"points\" must hold at least one point"},
        {R"({"points": []})", "\"points\" must hold at least one point"},
        {R"({"points": [{"x": 1, "y": 2}]})", "\"points[0]\" must be an object with"},
        {R"({"points": [{"x": "13,1", "y": 2, "floor": 1}]})", "\"points[0].x\" is not a decimal"},
        {R"({"points": [{"x": 1, "y": -2, "floor": 1}]})", "\"points[0].y\" must not be negative"},
        {R"({"points": [{"x": 1, "y": 2, "floor": 1.5}]})", "\"points[0].floor\" must be a whole number"},
        {R"({"points": [{"x": 1, "y": 2, "floor": 1, "z": 0}]})", "\"points[0].z\" is not a point key"},
        {R"({"sped": 1, "points": [{"x": 1, "y": 2, "floor": 1}]})", "\"sped\" is not a walk key"},
        {R"({"speed": 0, "points": [{"x": 1, "y": 2, "floor": 1}]})", "\"speed\" must be above 0"},
        {R"({"interval": -1, "points": [{"x": 1, "y": 2, "floor": 1}]})", "\"interval\" must be above 0"},
        {R"({"noise": "1", "points": [{"x": 1, "y": 2, "floor": 1}]})", "\"noise\" must be a number"},
        {R"({"seed": -3, "points": [{"x": 1, "y": 2, "floor": 1}]})", "\"seed\" must be a whole number"},
    };
    for (const Case& c : cases) {
        try {
            PositioningWalker::parseRoute(c.json, "w.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.json << " -> " << e.what();
            // The name given to parseRoute must appear too, since the key alone does not tell
            // which file is at fault.
            EXPECT_NE(std::string(e.what()).find("w.json"), std::string::npos) << e.what();
        }
    }
}
