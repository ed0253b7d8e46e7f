/*
 * Checks that a LogCapture records what Log writes during the capture's lifetime, as pairs of
 * level and text in the order written. Captures can nest, and a line then reaches the outer one as
 * well as the inner. Lines written from several threads at once must not be lost.
 */
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using platform::Log;
using platform::LogCapture;
using platform::LogLevel;

TEST(Log, CaptureRecordsLevelsAndTextInOrder) {
    LogCapture capture;
    Log::info("first line");
    Log::error("www.error: boom");
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_pair(LogLevel::Info, std::string("first line")));
    EXPECT_EQ(lines[1], std::make_pair(LogLevel::Error, std::string("www.error: boom")));
    EXPECT_TRUE(capture.contains("boom"));
    EXPECT_FALSE(capture.contains("absent"));
}

TEST(Log, CaptureSeesOnlyLinesWhileAlive) {
    Log::info("before");
    LogCapture outer;
    {
        LogCapture inner;
        Log::info("both");
        // The inner capture must not take the line away from the outer one, which is asked for it
        // again below.
        EXPECT_TRUE(inner.contains("both"));
        EXPECT_FALSE(inner.contains("before"));
    }
    Log::info("outer only");
    EXPECT_TRUE(outer.contains("both"));
    EXPECT_TRUE(outer.contains("outer only"));
    EXPECT_FALSE(outer.contains("before"));
}

TEST(Log, LinesFromManyThreadsAreAllKept) {
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                Log::info("threaded");
            }
        });
    }
    // Joining first makes the count final: 4 threads times 100 lines is 400.
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(capture.lines().size(), 400u);
}
