#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "service/Database.h"

namespace service {

// A small pool of SQLite connections to one database file, shared by the request threads.
class ConnectionPool {
public:
    // A connection borrowed from the pool; returned when the lease goes away.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Db> db) : pool_(&pool), db_(std::move(db)) {}
        ~Lease();
        Lease(Lease&&) = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Db& operator*() const { return *db_; }
        Db* operator->() const { return db_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Db> db_;
    };

    ConnectionPool(std::string path, size_t maxConnections);

    // Waits for a free connection when all of them are in use.
    Lease acquire();
    const std::string& path() const { return path_; }

private:
    void release(std::unique_ptr<Db> db);

    std::string path_;
    size_t maxConnections_;
    size_t opened_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Db>> idle_;
};

}  // namespace service
