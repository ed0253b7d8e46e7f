/*
 * Wraps one SQLite connection, its prepared statements and its transactions, so that failures
 * arrive as DbError and resources are released by destructors. Db opens the store and caches
 * prepared statements; prepare() lends one out as a Statement, whose destructor hands it back
 * through giveBack() for the next caller. Statements point into their Db, so they have to be gone
 * before it is destroyed. DurableWrites and Transaction change the state of the whole connection,
 * and their destructors restore the sync setting or roll back uncommitted work.
 */
#include "service/Database.h"

#include <mutex>
#include <utility>

namespace service {

Statement::Statement(Db& db, sqlite3_stmt* stmt, CachedStatement* cached)
    : db_(&db), stmt_(stmt), cached_(cached) {}

Statement::~Statement() {
    if (stmt_ != nullptr) {
        db_->giveBack(stmt_, cached_);
    }
}

// The source's `stmt_` becomes null, so its destructor hands nothing back and the statement is
// returned just once.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      cached_(other.cached_),
      stepped_(other.stepped_) {}

Statement& Statement::bind(int index, int64_t value) {
    rewindIfStepped();
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
        db_->fail("bind");
    }
    return *this;
}

Statement& Statement::bind(int index, double value) {
    rewindIfStepped();
    if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) {
        db_->fail("bind");
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view value) {
    rewindIfStepped();
    // SQLITE_TRANSIENT has SQLite copy the bytes, so the view may point at a temporary. A view
    // whose data pointer is null binds NULL, not an empty string.
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
        db_->fail("bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    rewindIfStepped();
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) {
        db_->fail("bind");
    }
    return *this;
}

Statement& Statement::bindPointer(int index, void* pointer, const char* type) {
    rewindIfStepped();
    if (sqlite3_bind_pointer(stmt_, index, pointer, type, nullptr) != SQLITE_OK) {
        db_->fail("bind");
    }
    return *this;
}

// SQLite refuses to bind to a statement that was stepped and not reset. The reset's result is
// ignored because it repeats the error of the last step, which step() has already thrown.
void Statement::rewindIfStepped() {
    if (stepped_) {
        sqlite3_reset(stmt_);
        stepped_ = false;
    }
}

bool Statement::step() {
    // Set before stepping, so that the next bind also rewinds a statement whose step failed.
    stepped_ = true;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    db_->fail(sqlite3_sql(stmt_));
}

void Statement::run() {
    while (step()) {
    }
}

int64_t Statement::getInt(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Statement::getDouble(int column) const {
    return sqlite3_column_double(stmt_, column);
}

// NULL comes back as an empty string; isNull() tells the two apart. The length is asked for after
// the text, since fetching the text may convert the value, and using it keeps embedded zero bytes.
std::string Statement::getText(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string_view Statement::textView(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    if (text == nullptr) {
        return {};
    }
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

// Ask this before reading the same column as text or a number: SQLite leaves the type undefined
// after a conversion.
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

namespace {

// SQLite's allocation statistics take one process-wide mutex on every allocation, which
// serialises all request threads; the service never reads them. Only possible before SQLite
// starts, so a process that started it elsewhere keeps the default.
void configureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

std::string activityPath(const std::string& path) {
    const std::string suffix = ".db";
    // The size must exceed the suffix, so a bare ".db" counts as a name without extension and
    // becomes ".db.activity.db"; "x.db" becomes "x.activity.db" and "x" also becomes
    // "x.activity.db".
    if (path.size() > suffix.size() &&
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        return path.substr(0, path.size() - suffix.size()) + ".activity.db";
    }
    return path + ".activity.db";
}

Db::Db(const std::string& path) : path_(path) {
    configureSqliteOnce();
    int rc = sqlite3_open_v2(path.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; it holds the message and
        // still has to be closed, so the message is copied first.
        std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 10000);
    exec("PRAGMA foreign_keys=ON");
    prepare("ATTACH DATABASE ?1 AS activity").bind(1, activityPath(path)).run();
    for (const char* schema : {"main", "activity"}) {
        exec(std::string("PRAGMA ") + schema + ".journal_mode=WAL");
        exec(std::string("PRAGMA ") + schema + ".synchronous=FULL");
    }
    // A larger page cache per connection than the 2 MB default. No memory map: with writes
    // growing the file, every connection would remap it after each checkpoint.
    exec("PRAGMA cache_size=-8000");
}

Db::~Db() {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [sql, cached] : cache_) {
        sqlite3_finalize(cached.stmt);
    }
    sqlite3_close(db_);
}

void Db::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : "unknown error";
        sqlite3_free(error);
        throw DbError("database " + path_ + ": " + message + " (in: " + sql.substr(0, 80) + ")");
    }
}

// The cache is keyed by the exact SQL text and drops nothing before the connection closes, so SQL
// with values written into it belongs in prepareOnce().
Statement Db::prepare(std::string_view sql) {
    auto found = cache_.find(sql);
    if (found != cache_.end() && !found->second.inUse) {
        found->second.inUse = true;
        return Statement(*this, found->second.stmt, &found->second);
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK) {
        fail(sql);
    }
    // The cached statement is in use, by an outer loop for instance, so this one stays out of the
    // cache and is finalized when its Statement ends.
    if (found != cache_.end()) {
        return Statement(*this, stmt, nullptr);
    }
    // Statement keeps a pointer to this entry, which stays valid because std::map does not move
    // its nodes when others are added.
    CachedStatement& cached = cache_.emplace(std::string(sql), CachedStatement{stmt, true}).first->second;
    return Statement(*this, stmt, &cached);
}

Statement Db::prepareOnce(std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        fail(sql);
    }
    return Statement(*this, stmt, nullptr);
}

void Db::giveBack(sqlite3_stmt* stmt, CachedStatement* cached) {
    if (cached == nullptr) {
        sqlite3_finalize(stmt);
        return;
    }
    // The reset ends the statement's read, which could otherwise hold a transaction open; clearing
    // the bindings keeps one caller's values from reaching the next.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    cached->inUse = false;
}

void Db::setFullSync(bool full) {
    if (full != fullSync_) {
        for (const char* schema : {"main", "activity"}) {
            exec(std::string("PRAGMA ") + schema + (full ? ".synchronous=FULL" : ".synchronous=NORMAL"));
        }
        fullSync_ = full;
    }
}

// Nested uses work: an inner one finds the setting already full and puts back full, leaving the
// outer one in force.
DurableWrites::DurableWrites(Db& db) : db_(db), wasFull_(db.fullSync()) {
    db_.setFullSync(true);
}

DurableWrites::~DurableWrites() {
    try {
        db_.setFullSync(wasFull_);
    } catch (const DbError&) {
        // Staying at the stricter setting is harmless.
    }
}

int64_t Db::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

int Db::changes() const {
    return sqlite3_changes(db_);
}

// Reads the connection's latest error, so it must be called before any other SQLite call on this
// connection replaces it.
void Db::fail(std::string_view what) const {
    throw DbError("database " + path_ + ": " + sqlite3_errmsg(db_) +
                  " (in: " + std::string(what.substr(0, 80)) + ")");
}

Transaction::Transaction(Db& db, Lock lock) : db_(db) {
    db_.exec(lock == Lock::Immediate ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (const DbError&) {
            // The transaction is already gone (SQLite rolled it back itself); nothing to undo.
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Reached only when COMMIT succeeded; after a failed one the destructor still rolls back.
    done_ = true;
}

}  // namespace service
