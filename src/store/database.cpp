/*
 * Turns SQLite's C calls into a Database and its Statements, whose errors come back in words.
 * Database::open makes the handle, and prepare compiles statements that point back to their
 * Database. A statement is bound, stepped, read, and reset before it runs again. A bind returns
 * nothing: its first error waits in the statement until step(), which passes it, like its own
 * errors, to Database::fail, where the code is kept for lastFailureWasBusy.
 */
#include "database.hpp"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace feedbib::store {
namespace {

// SQLite's result code in words that follow "the cache PATH is not used: ",
// with the system's words where a system call failed.
std::string describe(sqlite3* handle, int code, std::chrono::milliseconds busyTimeout) {
    int systemError = handle != nullptr ? sqlite3_system_errno(handle) : 0;
    std::string system = systemError != 0 ? std::string(": ") + std::strerror(systemError) : std::string();
    // The low byte of an extended code is its primary code: SQLITE_READONLY_DIRECTORY is 1544, 6 *
    // 256 + 8, and 8 is SQLITE_READONLY.
    switch (code & 0xff) {
        case SQLITE_NOTADB: return "it is not an SQLite database";
        case SQLITE_CORRUPT: return "it is damaged";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another run held it locked for more than " + std::to_string(busyTimeout.count()) + " ms";
        case SQLITE_READONLY:
            if (code == SQLITE_READONLY_DIRECTORY) return "its folder cannot be written";
            return "it cannot be written" + system;
        case SQLITE_PERM:
        case SQLITE_CANTOPEN: return "it cannot be opened" + system;
        case SQLITE_IOERR: return "it cannot be read or written" + system;
        case SQLITE_NOMEM: return "SQLite ran out of memory";
        case SQLITE_TOOBIG: return "a record is too big for SQLite";
        default: break;
    }
    const char* message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
    return std::string("SQLite failed: ") + message;
}

}  // namespace

Result<std::unique_ptr<Database>> Database::open(const std::string& path, std::chrono::milliseconds busyTimeout) {
    sqlite3* handle = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (handle == nullptr) throw std::bad_alloc();
    // Owned before the code is looked at, because SQLite gives a handle to close even when opening
    // fails; fail() builds its words before the return closes it.
    std::unique_ptr<Database> database(new Database(handle, busyTimeout));
    if (code != SQLITE_OK) return database->fail(code);
    sqlite3_extended_result_codes(handle, 1);
    code = sqlite3_busy_timeout(handle, static_cast<int>(busyTimeout.count()));
    if (code != SQLITE_OK) return database->fail(code);
    return database;
}

// While statements remain unfinalised, sqlite3_close_v2 puts off freeing the connection until the
// last of them is finalised.
Database::~Database() { sqlite3_close_v2(handle_); }

Failure Database::fail(int code) {
    lastFailure_ = code;
    return Failure{describe(handle_, code, busyTimeout_)};
}

Status Database::execute(const char* sql) {
    int code = sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
    return Status::success();
}

void Database::rollback() {
    // SQLite may itself have rolled back after an error, and a ROLLBACK with no transaction open
    // would fail. The result bypasses fail(), so that prepareSchema can still ask whether the
    // failure before it was a lock.
    if (sqlite3_get_autocommit(handle_) == 0) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<Statement> Database::prepare(std::string_view sql) {
    sqlite3_stmt* handle = nullptr;
    // The length is passed, so the text needs no closing zero; only its first statement is
    // compiled.
    int code = sqlite3_prepare_v3(handle_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &handle,
                                  nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(handle);
        return fail(code);
    }
    return Statement(*this, handle);
}

bool Database::readOnly() const { return sqlite3_db_readonly(handle_, "main") == 1; }

bool Database::lastFailureWasBusy() const {
    // Extended codes count too: SQLITE_BUSY_SNAPSHOT, 517, is 2 * 256 + 5, and 5 is SQLITE_BUSY.
    int primary = lastFailure_ & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::int64_t Database::changes() const { return sqlite3_changes64(handle_); }

Statement::Statement(Statement&& other) noexcept
    : database_(other.database_), handle_(std::exchange(other.handle_, nullptr)), bindFailure_(other.bindFailure_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(handle_);
        database_ = other.database_;
        handle_ = std::exchange(other.handle_, nullptr);
        bindFailure_ = other.bindFailure_;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(handle_); }

void Statement::bindText(int index, std::string_view text) {
    // As for a blob: an empty text is never NULL.
    static const char none = 0;
    const char* data = text.empty() ? &none : text.data();
    int code = sqlite3_bind_text64(handle_, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code != SQLITE_OK && bindFailure_ == 0) bindFailure_ = code;
}

void Statement::bindBlob(int index, std::string_view bytes) {
    // A blob of no bytes is bound from a pointer that is never null, so
    // that it reads back as an empty blob rather than NULL.
    static const char none = 0;
    const char* data = bytes.empty() ? &none : bytes.data();
    int code = sqlite3_bind_blob64(handle_, index, data, bytes.size(), SQLITE_STATIC);
    if (code != SQLITE_OK && bindFailure_ == 0) bindFailure_ = code;
}

void Statement::bindInteger(int index, std::int64_t value) {
    int code = sqlite3_bind_int64(handle_, index, value);
    if (code != SQLITE_OK && bindFailure_ == 0) bindFailure_ = code;
}

Result<bool> Statement::step() {
    // Running on would read the failed parameter as NULL. The error stays until reset().
    if (bindFailure_ != 0) return database_->fail(bindFailure_);
    int code = sqlite3_step(handle_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    return database_->fail(code);
}

std::int64_t Statement::integer(int index) const { return sqlite3_column_int64(handle_, index); }

std::string Statement::text(int index) const {
    // The text is asked for before its size, as SQLite may convert the value first, and the size
    // is then that of the UTF-8.
    const unsigned char* data = sqlite3_column_text(handle_, index);
    int size = sqlite3_column_bytes(handle_, index);
    if (data == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::string Statement::blob(int index) const {
    const void* data = sqlite3_column_blob(handle_, index);
    int size = sqlite3_column_bytes(handle_, index);
    // SQLite gives null for a blob of no bytes as well as for NULL, so both read as empty.
    if (data == nullptr) return {};
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

void Statement::reset() {
    // The result only repeats the last step's error, which step() has already given. Bindings
    // outlast a reset, so they are cleared apart, or the statement would go on pointing at bytes
    // the caller may have freed.
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
    bindFailure_ = 0;
}

}  // namespace feedbib::store
