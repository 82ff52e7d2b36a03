// SQLite's database handle and prepared statement, each owned by a type
// that frees it, and SQLite's errors told in words. Used by the store
// alone; no header above this folder sees SQLite. Relies on libsqlite3.
#pragma once

#include "base/result.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace feedbib::store {

class Statement;

class Database {
public:
    // Opens the database file at `path` for reading and writing (created
    // when missing), with extended result codes
    // and the busy timeout. The handle is for one thread at a time: the
    // caller serialises. On failure, why.
    static Result<std::unique_ptr<Database>> open(const std::string& path, std::chrono::milliseconds busyTimeout);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Runs one or more statements that give no rows needed. On failure,
    // why.
    Status execute(const char* sql);
    // Ends the transaction open, if any, with nothing of it kept; the
    // last failure stays what it was.
    void rollback();
    // On success, the statement compiled. On failure, why.
    Result<Statement> prepare(std::string_view sql);
    // True when SQLite could open the file for reading only.
    bool readOnly() const;
    // True when the last failure was a lock that another connection held
    // past the busy timeout.
    bool lastFailureWasBusy() const;
    // The number of rows the last statement changed.
    std::int64_t changes() const;
    std::chrono::milliseconds busyTimeout() const { return busyTimeout_; }

private:
    Database(sqlite3* handle, std::chrono::milliseconds busyTimeout) : handle_(handle), busyTimeout_(busyTimeout) {}
    friend class Statement;
    // Notes SQLite's result code `code` as the last failure, and gives it
    // in words that follow "the cache PATH is not used: ".
    Failure fail(int code);

    sqlite3* handle_;
    std::chrono::milliseconds busyTimeout_;
    int lastFailure_ = 0;
};

// A statement of one Database, which must outlive it.
class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds parameter `index` (from 1). The bytes must outlive the next
    // step(); a failure to bind is given by that step().
    void bindText(int index, std::string_view text);
    void bindBlob(int index, std::string_view bytes);
    void bindInteger(int index, std::int64_t value);
    // On success, true when a row is ready and false when the statement
    // has run to its end. On failure, why.
    Result<bool> step();
    // Column `index` (from 0) of the row ready.
    std::int64_t integer(int index) const;
    std::string text(int index) const;
    std::string blob(int index) const;
    // Ready to run again, with no parameter bound.
    void reset();

private:
    Statement(Database& database, sqlite3_stmt* handle) : database_(&database), handle_(handle) {}
    friend class Database;
    Database* database_;
    sqlite3_stmt* handle_;
    int bindFailure_ = 0;
};

// Resets a statement when it goes out of scope, so that no statement
// holds a read of the database between calls.
class StatementUse {
public:
    explicit StatementUse(Statement& statement) : statement_(statement) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() { statement_.reset(); }
    Statement* operator->() { return &statement_; }
    Statement& operator*() { return statement_; }

private:
    Statement& statement_;
};

}  // namespace feedbib::store
