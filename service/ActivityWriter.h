#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "service/Database.h"

namespace service {

// The one writer of what users do (searches, views, positions, navigations, openings, notice
// reads). Requests queue their records and are answered at once; a thread of its own writes the
// queue in groups, one transaction per group, so that no request waits for a commit. It lets a
// group fill for a moment first (fewer commits under load) unless a reader waits for it.
//
// The queue is bounded: a request waits while it is full, nothing is dropped. stop() writes what
// is queued. A crash of the process loses the records not yet committed: the group being written
// and those queued behind it.
class ActivityWriter {
public:
    // A record: statements run on the writer's connection, inside the group's transaction. It may
    // run twice (a failed group is written again record by record), so it must capture by value.
    using Record = std::function<void(Db&)>;

    struct Settings {
        size_t queueCapacity = 4096;
        size_t groupSize = 1024;
        // False takes records and writes none: a service that keeps no activity (to measure the
        // requests without their writes).
        bool keep = true;
        // How long the writer lets a group fill before writing it (fewer, fuller commits), unless
        // a reader waits for its records.
        std::chrono::microseconds gather{1000};
    };

    // What has been written so far. A record whose statements fail is left out of its group and
    // counted here; the service log says which.
    struct Report {
        uint64_t groups = 0;
        uint64_t written = 0;
        uint64_t failed = 0;
        std::string lastFailure;
    };

    // Opens its own connection to the store at `path` (throws DbError) and starts writing.
    explicit ActivityWriter(const std::string& path, Settings settings);
    explicit ActivityWriter(const std::string& path) : ActivityWriter(path, Settings{}) {}
    ~ActivityWriter();
    ActivityWriter(const ActivityWriter&) = delete;
    ActivityWriter& operator=(const ActivityWriter&) = delete;

    // Queues a record of `userId` (0 = a guest); waits while the queue is full. Throws
    // std::logic_error once stopped.
    void write(int64_t userId, Record record);
    // Returns once every record of `userId` queued before the call is written (or has failed), so
    // that a user reads back what they just did. Returns at once for guests.
    void awaitUser(int64_t userId);
    // Returns once every record queued before the call is written (or has failed).
    void awaitAll();
    // Writes what is queued, then stops the writer thread. Safe to call twice.
    void stop();

    Report report() const;

private:
    struct Item {
        uint64_t seq;
        int64_t userId;
        Record record;
    };

    void run();
    void writeGroup(std::deque<Item>& group);
    void awaitSeq(std::unique_lock<std::mutex>& lock, uint64_t seq);

    std::unique_ptr<Db> db_;
    Settings settings_;

    mutable std::mutex mutex_;
    std::condition_variable queued_;   // the writer waits for records
    std::condition_variable roomy_;    // requests wait for room in the queue
    std::condition_variable written_;  // readers wait for their records
    std::deque<Item> queue_;
    uint64_t nextSeq_ = 1;
    uint64_t doneSeq_ = 0;  // every record up to this one is written or has failed
    // Each user's last queued record that is not written yet.
    std::unordered_map<int64_t, uint64_t> pendingOf_;
    bool stopping_ = false;
    int readersWaiting_ = 0;
    Report report_;
    std::thread thread_;
};

}  // namespace service
