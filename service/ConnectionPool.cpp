#include "service/ConnectionPool.h"

namespace service {

ConnectionPool::Lease::~Lease() {
    if (db_ != nullptr) {
        pool_->release(std::move(db_));
    }
}

ConnectionPool::ConnectionPool(std::string path, size_t maxConnections)
    : path_(std::move(path)), maxConnections_(maxConnections == 0 ? 1 : maxConnections) {}

ConnectionPool::Lease ConnectionPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !idle_.empty() || opened_ < maxConnections_; });
    if (!idle_.empty()) {
        auto db = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(db));
    }
    ++opened_;
    lock.unlock();
    try {
        auto db = std::make_unique<Db>(path_);
        // Logs and histories may lose their last moments on a power loss; records that must
        // survive it (users, feedback) are written under DurableWrites.
        db->setFullSync(false);
        return Lease(*this, std::move(db));
    } catch (...) {
        std::lock_guard relock(mutex_);
        --opened_;
        freed_.notify_one();
        throw;
    }
}

void ConnectionPool::release(std::unique_ptr<Db> db) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(db));
    freed_.notify_one();
}

}  // namespace service
