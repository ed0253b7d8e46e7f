/*
 * Moves activity records from request threads into the database through one background thread.
 * write() numbers each record and puts it in a bounded queue; run() takes records from the front
 * in groups and hands them to writeGroup() with the mutex released, so requests can keep queueing
 * during a commit. Sequence numbers tie the two sides together: readers wait until doneSeq_
 * reaches the number they need. The mutex guards the queue, the counters and the report, while
 * each of the three condition variables wakes one kind of waiter.
 */
#include "service/ActivityWriter.h"

#include <algorithm>
#include <stdexcept>

#include "service/ServiceLog.h"

namespace service {

ActivityWriter::ActivityWriter(const std::string& path, Settings settings)
    : db_(std::make_unique<Db>(path)), settings_(settings) {
    // Both limits must be at least 1. With capacity 0 the wait in write() would never find room,
    // and with group size 0 run() would take nothing and then read the back of an empty group.
    settings_.queueCapacity = std::max<size_t>(1, settings_.queueCapacity);
    settings_.groupSize = std::max<size_t>(1, settings_.groupSize);
    // Commits survive a crash of the process (WAL); a power loss may cost the last moments.
    db_->setFullSync(false);
    // Started last, because run() reads the adjusted settings and uses the connection at once.
    thread_ = std::thread([this] { run(); });
}

ActivityWriter::~ActivityWriter() {
    stop();
}

void ActivityWriter::write(int64_t userId, Record record) {
    if (!settings_.keep) {
        return;
    }
    std::unique_lock lock(mutex_);
    roomy_.wait(lock, [&] { return queue_.size() < settings_.queueCapacity || stopping_; });
    if (stopping_) {
        throw std::logic_error("the activity writer is stopped");
    }
    uint64_t seq = nextSeq_++;
    queue_.push_back({seq, userId, std::move(record)});
    if (userId != 0) {
        pendingOf_[userId] = seq;
    }
    // Only these two sizes can change what the writer waits for: the first record ends its idle
    // wait, a full group ends its gathering. Sizes in between need no wake-up.
    if (queue_.size() == 1 || queue_.size() == settings_.groupSize) {
        queued_.notify_one();
    }
}

void ActivityWriter::awaitSeq(std::unique_lock<std::mutex>& lock, uint64_t seq) {
    if (doneSeq_ >= seq) {
        return;
    }
    // The writer stops gathering while someone waits.
    ++readersWaiting_;
    queued_.notify_one();
    written_.wait(lock, [&] { return doneSeq_ >= seq; });
    --readersWaiting_;
}

void ActivityWriter::awaitUser(int64_t userId) {
    if (userId == 0) {
        return;
    }
    std::unique_lock lock(mutex_);
    auto pending = pendingOf_.find(userId);
    if (pending != pendingOf_.end()) {
        // The number is passed by value, since run() may erase this map entry while the wait has
        // the mutex released.
        awaitSeq(lock, pending->second);
    }
}

void ActivityWriter::awaitAll() {
    std::unique_lock lock(mutex_);
    // The last number handed out. Before the first record it is 0, which equals doneSeq_, so the
    // call returns at once.
    awaitSeq(lock, nextSeq_ - 1);
}

void ActivityWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    roomy_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

ActivityWriter::Report ActivityWriter::report() const {
    std::lock_guard lock(mutex_);
    return report_;
}

void ActivityWriter::run() {
    std::deque<Item> group;
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) {
            return;  // stopping, and everything is written
        }
        queued_.wait_for(lock, settings_.gather, [&] {
            return queue_.size() >= settings_.groupSize || stopping_ || readersWaiting_ > 0;
        });
        size_t take = std::min(queue_.size(), settings_.groupSize);
        for (size_t i = 0; i < take; ++i) {
            group.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        roomy_.notify_all();
        lock.unlock();
        writeGroup(group);
        lock.lock();
        doneSeq_ = group.back().seq;
        for (const Item& item : group) {
            auto pending = pendingOf_.find(item.userId);
            // A user with a newer record still queued keeps the entry: if their last record is 9
            // and the group ended at 7, the 9 stays for awaitUser().
            if (pending != pendingOf_.end() && pending->second <= doneSeq_) {
                pendingOf_.erase(pending);
            }
        }
        group.clear();
        written_.notify_all();
    }
}

void ActivityWriter::writeGroup(std::deque<Item>& group) {
    uint64_t failed = 0;
    std::string failure;
    try {
        // Deferred: only the activity file is written, never the catalogue's.
        Transaction transaction(*db_, Transaction::Lock::Deferred);
        for (Item& item : group) {
            item.record(*db_);
        }
        transaction.commit();
    } catch (const std::exception& groupError) {
        // One faulty record must not cost the others: the group is written again record by record.
        for (Item& item : group) {
            try {
                Transaction transaction(*db_, Transaction::Lock::Deferred);
                item.record(*db_);
                transaction.commit();
            } catch (const std::exception& error) {
                ++failed;
                failure = error.what();
            }
        }
    }
    if (failed > 0) {
        ServiceLog::error("activity: " + std::to_string(failed) + " of " + std::to_string(group.size()) +
                          " records could not be written, the last because: " + failure);
    }
    std::lock_guard lock(mutex_);
    ++report_.groups;
    report_.written += group.size() - failed;
    report_.failed += failed;
    if (failed > 0) {
        report_.lastFailure = failure;
    }
}

}  // namespace service
