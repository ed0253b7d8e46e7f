/*
 * Plays recorded positioning traces through a DesktopHost whose clock the test sets by hand, so no
 * real time passes and results can be checked right after a poll. A trace is parsed from text,
 * handed to the host as its source, set going by the InitDWSdk call, and then gives out on each
 * poll the entries that have come due. The later tests cover faulty text and loading from a file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostInbox.h"
#include "platform/HostDesktop.h"
#include "platform/PositioningTrace.h"

using platform::DesktopHost;
using platform::HostConfig;
using platform::HostError;
using platform::HostMessage;
using platform::PositioningTrace;

namespace {

// A line holds a time in seconds and then a host line as a feed would take it. Comments, indented
// ones too, and blank lines are skipped, which leaves five entries; two may share a time and then
// keep their order.
const char* kTrace =
    "# a short walk on floor 1, then lost signal\n"
    "0    SdkLocaltiion 13100010.5&4740012.25&1\n"
    "\n"
    "1.0  SdkLocaltiion 13100011.7&4740012.25&1\n"
    "1.0  ChangeTitle 一层大厅\n"
    "  # indented comment\n"
    "2.5  SdkLocaltiion error\n"
    "2.5  @AvatarView onImagePath ok\n";

struct Frame {
    double time;
    std::vector<HostMessage> got;
};

}  // namespace

TEST(HostTrace, PlaysOnTheAppClockFromTheFrameOfInitDWSdk) {
    auto host = std::make_unique<DesktopHost>(
        std::make_unique<PositioningTrace>(PositioningTrace::parse(kTrace, "walk.trace")), HostConfig{});
    hosttest::Inbox inbox;
    host->setMessageSink(inbox.sink());

    // Frames at 60 per second on a manual clock; the app starts positioning in the frame at 3 s.
    const double dt = 1.0 / 60.0;
    double now = 0;
    // Polls at 0 to 179/60 s, leaving now one step past the last polled frame.
    for (int i = 0; i < 180; ++i, now += dt) {
        host->poll(now);
    }
    EXPECT_TRUE(inbox.got.empty()) << "nothing plays before InitDWSdk";
    ASSERT_TRUE(host->call("InitDWSdk"));
    // Hence the step back: now is about 3.0 and the frame of the call about 2.983. Entry times
    // count from there, not from the next poll.
    const double start = now - dt;  // the frame in which the call was made

    std::vector<double> deliveredAt;
    // 300 frames are 5 s, well past the last entry at 2.5 s.
    for (int i = 0; i < 300; ++i, now += dt) {
        // What the inbox gains during one poll belongs to that frame, which gives each message its
        // delivery time.
        const size_t before = inbox.got.size();
        host->poll(now);
        for (size_t k = before; k < inbox.got.size(); ++k) {
            deliveredAt.push_back(now - start);
        }
    }
    const std::vector<HostMessage> expected = {
        {"WebToApp", "SdkLocaltiion", "13100010.5&4740012.25&1"},
        {"WebToApp", "SdkLocaltiion", "13100011.7&4740012.25&1"},
        {"WebToApp", "ChangeTitle", "一层大厅"},
        {"WebToApp", "SdkLocaltiion", "error"},
        {"AvatarView", "onImagePath", "ok"},
    };
    EXPECT_EQ(inbox.got, expected);
    ASSERT_EQ(deliveredAt.size(), 5u);
    // Each message comes in the first frame at or after its time: never early, at most a frame late.
    const double due[] = {0, 1.0, 1.0, 2.5, 2.5};
    for (size_t i = 0; i < 5; ++i) {
        // The small slack absorbs the rounding that builds up from adding dt hundreds of times.
        EXPECT_GE(deliveredAt[i], due[i] - 1e-6) << i;
        EXPECT_LT(deliveredAt[i], due[i] + dt) << i;
    }
    auto* trace = dynamic_cast<PositioningTrace*>(host->source());
    ASSERT_NE(trace, nullptr);
    EXPECT_TRUE(trace->finished());
}

TEST(HostTrace, DeliversEverythingDueAfterALongFrameInFileOrder) {
    DesktopHost host(std::make_unique<PositioningTrace>(PositioningTrace::parse(kTrace, "t")), HostConfig{});
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    host.call("InitDWSdk");  // before the first frame: the trace starts on that frame's clock
    host.poll(10.0);
    EXPECT_EQ(inbox.got.size(), 1u);
    // 1.2 s after the start at 10.0: both entries for 1.0 are due, those for 2.5 not yet.
    host.poll(11.2);
    EXPECT_EQ(inbox.got.size(), 3u);
    host.poll(20.0);
    ASSERT_EQ(inbox.got.size(), 5u);
    EXPECT_EQ(inbox.got[3].text, "error");
    EXPECT_EQ(inbox.got[4].method, "onImagePath");
}

TEST(HostTrace, ASecondInitDWSdkDoesNotRestartIt) {
    DesktopHost host(std::make_unique<PositioningTrace>(PositioningTrace::parse(kTrace, "t")), HostConfig{});
    hosttest::Inbox inbox;
    host.setMessageSink(inbox.sink());
    host.poll(0);
    host.call("InitDWSdk");
    host.poll(0.5);
    host.poll(5);
    ASSERT_EQ(inbox.got.size(), 5u);
    // The repeated call is still accepted; a restart would show in the polls below, beginning with
    // the entry for time 0.
    EXPECT_TRUE(host.call("InitDWSdk"));
    host.poll(6);
    host.poll(10);
    EXPECT_EQ(inbox.got.size(), 5u);
}

TEST(HostTrace, RefusesFaultyTracesNamingTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 SdkLocaltiion 1&2&1\nsoon SdkLocaltiion 1&2&1\n", "t.trace line 2: 'soon' is not a time"},
        {"-1 SdkLocaltiion 1&2&1\n", "line 1: '-1' is not a time"},
        {"nan SdkLocaltiion 1&2&1\n", "line 1: 'nan' is not a time"},
        {"2 SdkLocaltiion a\n\n1 SdkLocaltiion b\n", "line 3: time 1 is earlier"},
        {"1\n", "line 1: the line is empty"},
        {"1 @ onImagePath ok\n", "line 1: '@' must be followed"},
        {"1 Sdk.Localtiion x\n", "line 1: 'Sdk.Localtiion' is not a method name"},
    };
    for (const Case& c : cases) {
        try {
            PositioningTrace::parse(c.text, "t.trace");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const HostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(HostTrace, LoadsAFileAndNamesAMissingOne) {
    const auto folder = hosttest::tempFolder("trace");
    hosttest::writeFile(folder / "walk.trace", kTrace);
    EXPECT_EQ(PositioningTrace::load(folder / "walk.trace").entries().size(), 5u);
    // The message must contain the file name, so that a mistyped path can be recognised.
    try {
        PositioningTrace::load(folder / "absent.trace");
        ADD_FAILURE() << "a missing trace loaded";
    } catch (const HostError& e) {
        EXPECT_NE(std::string(e.what()).find("absent.trace"), std::string::npos) << e.what();
    }
}
