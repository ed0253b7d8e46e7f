#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace service {

// A failure reported by SQLite, with the statement or file it concerns.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Db;

// A prepared statement kept by its connection for reuse; `inUse` while a Statement holds it.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};

// One prepared statement: bind parameters by position (from 1), step through rows, read columns.
class Statement {
public:
    // `cached` is the connection's entry of the statement, or none for one used once.
    Statement(Db& db, sqlite3_stmt* stmt, CachedStatement* cached);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    Statement& bind(int index, int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);
    // A pointer for a table-valued function of this process, tagged with its type's name (a
    // string that lives for the whole run).
    Statement& bindPointer(int index, void* pointer, const char* type);

    // Advances to the next row; false when the statement is done.
    bool step();
    // Runs a statement that returns no rows.
    void run();

    int64_t getInt(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const;
    // The text of a column without a copy; valid until the next step.
    std::string_view textView(int column) const;
    bool isNull(int column) const;

private:
    // Binding after a step starts the statement over (keeping earlier bindings).
    void rewindIfStepped();

    Db* db_;
    sqlite3_stmt* stmt_;
    CachedStatement* cached_;
    bool stepped_ = false;
};

// One SQLite connection in WAL mode with a busy timeout and a cache of prepared statements.
// The store is two files: `path` and its activity file (see activityPath), attached as "activity".
class Db {
public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Runs SQL text without parameters (schema, pragmas, transaction control).
    void exec(const std::string& sql);
    // A statement for SQL with bound parameters, prepared once per connection and reused; a
    // second use of the same SQL while the first is alive gets a statement of its own.
    Statement prepare(std::string_view sql);
    // A statement used once and finalized when it goes away.
    Statement prepareOnce(std::string_view sql);
    int64_t lastInsertId() const;
    int changes() const;
    // synchronous=FULL (every commit synced) or NORMAL (synced at checkpoints; WAL keeps commits
    // across a crash of the process). New connections start FULL.
    void setFullSync(bool full);
    bool fullSync() const { return fullSync_; }
    sqlite3* handle() const { return db_; }
    const std::string& path() const { return path_; }

    [[noreturn]] void fail(std::string_view what) const;

private:
    friend class Statement;
    void giveBack(sqlite3_stmt* stmt, CachedStatement* cached);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool fullSync_ = true;
    std::map<std::string, CachedStatement, std::less<>> cache_;
};

// The activity file beside a store: "x.db" keeps its activity in "x.activity.db".
std::string activityPath(const std::string& path);

// Makes the commits of its lifetime survive a power loss, not only a crash of the process
// (synchronous=FULL), then puts the connection back to its usual setting.
class DurableWrites {
public:
    explicit DurableWrites(Db& db);
    ~DurableWrites();
    DurableWrites(const DurableWrites&) = delete;
    DurableWrites& operator=(const DurableWrites&) = delete;

private:
    Db& db_;
    bool wasFull_;
};

// Runs a write transaction that rolls back unless commit() is called. Immediate takes the write
// lock of every file of the store at once; deferred only those of the files its statements write
// (activity logs, without holding up writers of the catalogue).
class Transaction {
public:
    enum class Lock { Immediate, Deferred };
    explicit Transaction(Db& db, Lock lock = Lock::Immediate);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Db& db_;
    bool done_ = false;
};

}  // namespace service
