/*
 * Checks that ActivityWriter writes queued records in groups, holds back callers when its queue is
 * full, and lets a reader wait for their own records. Most tests first queue a Blocker's record
 * and wait until the writer is running it; what they queue next then stays pending until
 * release(), which makes group contents and waiting predictable. Results are read through a
 * separate database connection and through the writer's report. The order is therefore: block,
 * queue, release, then stop or await, then count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServiceTestStore.h"
#include "service/ActivityWriter.h"
#include "service/Schema.h"

namespace servicetest {
namespace {

using service::ActivityWriter;
using service::Db;
using namespace std::chrono_literals;

// A record that holds the writer inside its group until released, so that a test can fill the
// queue behind it and decide what the next group holds.
class Blocker {
public:
    // The record captures the shared state, not the Blocker, so the promises live as long as
    // either side needs them. It can run only once per Blocker, because a second set_value() on
    // the same promise throws.
    ActivityWriter::Record record() {
        return [state = state_](Db&) {
            state->started.set_value();
            state->released.wait();
        };
    }
    // Returns once the writer runs the record (its group is taken off the queue).
    void awaitStarted() { state_->startedFuture.wait(); }
    // Must come before any stop() or await that covers the blocking record, which cannot finish
    // until then. A second call throws, as the promise is already fulfilled.
    void release() { state_->release.set_value(); }

private:
    // Member order matters: each future is taken from the promise declared just above it, and
    // get_future() may be called only once per promise.
    struct State {
        std::promise<void> started;
        std::shared_future<void> startedFuture = started.get_future().share();
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// User and kind are captured by value because the record runs later on the writer's side, when the
// caller's arguments may be gone.
ActivityWriter::Record event(int64_t user, std::string kind) {
    return [user, kind](Db& db) {
        db.prepare("INSERT INTO app_events(user_id, kind, at_ms) VALUES(?1, ?2, 0)").bind(1, user).bind(2, kind).run();
    };
}

class ActivityWriterTest : public ::testing::Test {
protected:
    // The table must exist before a test opens its writer; this connection is closed again when
    // SetUp returns.
    void SetUp() override {
        Db db(path_);
        service::createSchema(db);
    }

    // Rows of app_events as another connection sees them.
    int64_t storedEvents(const std::string& where = "1") {
        // A fresh connection sees only committed rows, so a count proves the group was really
        // stored. The where text is pasted in as is, and its default, 1, is true for each row.
        Db db(path_);
        auto count = db.prepare("SELECT count(*) FROM app_events WHERE " + where);
        count.step();
        return count.getInt(0);
    }

    TempDir dir_;
    // Built from dir_, so it has to be declared after it.
    std::string path_ = (dir_.path() / "store.db").string();
};

TEST_F(ActivityWriterTest, RecordsQueuedWhileAGroupIsWrittenGoInTheNextGroupTogether) {
    ActivityWriter writer(path_);
    Blocker blocker;
    writer.write(0, blocker.record());
    blocker.awaitStarted();
    // The default settings must have room for all 500 records, since the writer takes nothing off
    // the queue while it is blocked.
    for (int i = 0; i < 500; ++i) {
        writer.write(i % 7, event(i % 7, "open"));
    }
    blocker.release();
    writer.stop();
    EXPECT_EQ(storedEvents(), 500);
    auto report = writer.report();
    // 501 is the 500 events plus the blocking record, which was alone in the first group; the
    // events make up the second.
    EXPECT_EQ(report.written, 501u);
    EXPECT_EQ(report.groups, 2u);
    EXPECT_EQ(report.failed, 0u);
}

TEST_F(ActivityWriterTest, AFullQueueMakesTheRequestWaitAndDropsNothing) {
    ActivityWriter writer(path_, {2, 1});
    Blocker blocker;
    writer.write(0, blocker.record());
    blocker.awaitStarted();
    // These two fill the queue, whose limit is the 2 in the settings; the blocking record no
    // longer counts, as it has been taken off.
    writer.write(1, event(1, "queued-1"));
    writer.write(1, event(1, "queued-2"));
    std::atomic<bool> returned{false};
    std::thread waiting([&] {
        writer.write(1, event(1, "waited"));
        returned = true;
    });
    // A slow thread start cannot fail this check wrongly: the flag is then still false, as
    // expected.
    std::this_thread::sleep_for(150ms);
    EXPECT_FALSE(returned) << "a write into a full queue returned before there was room";
    blocker.release();
    waiting.join();
    EXPECT_TRUE(returned);
    writer.stop();
    EXPECT_EQ(storedEvents("user_id = 1"), 3);
}

TEST_F(ActivityWriterTest, StopWritesEverythingQueuedFromManyThreads) {
    constexpr int kThreads = 8;
    constexpr int kEach = 400;
    {
        // With room for only 64 records, the eight threads' 3200 writes exceed the queue many
        // times over, so waiting for room is exercised as well.
        ActivityWriter writer(path_, {64, 16});
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&writer, t] {
                for (int i = 0; i < kEach; ++i) {
                    writer.write(t + 1, event(t + 1, "open"));
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        writer.stop();
        // After stop() a write must throw rather than accept a record that would not be stored.
        EXPECT_THROW(writer.write(1, event(1, "late")), std::logic_error);
    }
    EXPECT_EQ(storedEvents(), kThreads * kEach);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(storedEvents("user_id = " + std::to_string(t + 1)), kEach) << "user " << t + 1;
    }
}

TEST_F(ActivityWriterTest, AUserWaitsOnlyForTheirOwnPendingRecords) {
    ActivityWriter writer(path_);
    Blocker blocker;
    writer.write(7, blocker.record());
    blocker.awaitStarted();
    writer.write(7, event(7, "open"));
    std::atomic<bool> sawOwn{false};
    // Starts at -1 so that a reader that has not counted yet differs from one that found no rows.
    std::atomic<int64_t> rowsSeen{-1};
    std::thread reader([&] {
        writer.awaitUser(7);
        sawOwn = true;
        // Counted right after awaitUser() returns, so a 1 shows that the wait ended after the
        // commit.
        rowsSeen = storedEvents("user_id = 7");
    });
    // Others, and guests, have nothing pending: they do not wait for user 7's group.
    writer.awaitUser(8);
    writer.awaitUser(0);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(sawOwn) << "user 7 was let read before their record was written";
    blocker.release();
    reader.join();
    EXPECT_EQ(rowsSeen, 1);
    writer.awaitAll();
    EXPECT_EQ(writer.report().written, 2u);
}

TEST_F(ActivityWriterTest, AWaitingReaderCutsTheGatheringOfAGroupShort) {
    ActivityWriter::Settings settings;
    // Thirty seconds is far above the 5-second bounds below, so a wait that sits out the gathering
    // is clearly told apart from one that cuts it short.
    settings.gather = std::chrono::seconds(30);
    ActivityWriter writer(path_, settings);
    writer.write(4, event(4, "open"));
    auto began = std::chrono::steady_clock::now();
    writer.awaitUser(4);
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s) << "the reader waited for the whole gathering";
    EXPECT_EQ(storedEvents("user_id = 4"), 1);
    // A stop does not wait for it either.
    writer.write(4, event(4, "close"));
    began = std::chrono::steady_clock::now();
    writer.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    EXPECT_EQ(storedEvents("user_id = 4"), 2);
}

TEST_F(ActivityWriterTest, AFaultyRecordIsReportedAndTheRestOfItsGroupIsWritten) {
    ActivityWriter writer(path_);
    Blocker blocker;
    writer.write(0, blocker.record());
    blocker.awaitStarted();
    writer.write(3, event(3, "before"));
    writer.write(3, [](Db& db) { db.exec("INSERT INTO no_such_table VALUES(1)"); });
    writer.write(3, event(3, "after"));
    blocker.release();
    // Must return even though one of this user's records fails; otherwise a faulty record would
    // hold its user up for good.
    writer.awaitUser(3);
    EXPECT_EQ(storedEvents("user_id = 3"), 2);
    auto report = writer.report();
    EXPECT_EQ(report.failed, 1u);
    // The blocking record, "before" and "after"; the failed record is counted apart.
    EXPECT_EQ(report.written, 3u);
    EXPECT_NE(report.lastFailure.find("no_such_table"), std::string::npos) << report.lastFailure;
}

}  // namespace
}  // namespace servicetest
