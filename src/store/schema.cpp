#include "schema.hpp"

#include "keeping_times.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace feedbib::store {
namespace {

// The tables of schemaVersion. A DOI is kept lower-cased; expires_at is
// when a work's record stops being fresh, which pruning goes by; each body
// has its checksum beside it (see body_checksum.hpp). A work's form is
// the record as read from its body, by the reader that form_by names
// (both empty when none), with its own checksum; the bodies are a table of
// their own, deleted with their works, so that a run that takes the forms
// reads none of the bodies' pages. A feed's final_url is
// where its redirects ended, empty when it was not redirected.
const char* const tables = R"(
CREATE TABLE works(
  doi TEXT PRIMARY KEY NOT NULL,
  found INTEGER NOT NULL,
  registry TEXT NOT NULL,
  fetched_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  form_by TEXT NOT NULL,
  form BLOB NOT NULL,
  form_checksum INTEGER NOT NULL);
CREATE INDEX works_by_expiry ON works(expires_at);
CREATE TABLE work_bodies(
  doi TEXT PRIMARY KEY NOT NULL,
  body BLOB NOT NULL,
  checksum INTEGER NOT NULL);
CREATE TRIGGER works_take_their_bodies AFTER DELETE ON works BEGIN
  DELETE FROM work_bodies WHERE doi = old.doi;
END;
CREATE TABLE prefixes(
  prefix TEXT PRIMARY KEY NOT NULL,
  registry TEXT NOT NULL,
  answered_at INTEGER NOT NULL);
CREATE INDEX prefixes_by_age ON prefixes(answered_at);
CREATE TABLE feeds(
  url TEXT PRIMARY KEY NOT NULL,
  final_url TEXT NOT NULL,
  etag TEXT NOT NULL,
  last_modified TEXT NOT NULL,
  body BLOB NOT NULL,
  checksum INTEGER NOT NULL,
  used_at INTEGER NOT NULL);
CREATE INDEX feeds_by_use ON feeds(used_at);
)";

// The entries added to --update files, by the file (its absolute path)
// and the entry's comparable DOI (empty for none) and page URL (empty for
// none). A step of its own, made in a file of any version that lacks it:
// the versioned tables may change without it, and it is made again after
// they are made anew.
const char* const addedEntriesTable = R"(
CREATE TABLE IF NOT EXISTS added_entries(
  file TEXT NOT NULL,
  doi TEXT NOT NULL,
  url TEXT NOT NULL,
  added_at INTEGER NOT NULL,
  PRIMARY KEY(file, doi, url));
)";

// A name quoted for SQL: "a""b" for a"b.
std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        if (c == '"') text += '"';
        text += c;
    }
    return text + "\"";
}

// WAL mode, and how the connection writes.
Status switchToWal(Database& database) {
    Result<Statement> pragma = database.prepare("PRAGMA journal_mode=WAL");
    if (!pragma) return pragma.status();
    // SQLite answers with the mode it is in; a file system without shared
    // memory keeps a rollback journal, which works too, only with less
    // overlap between two runs.
    Result<bool> row = pragma->step();
    if (!row) return row.status();
    // What a store loses at a power cut is only time: commits need not
    // wait for the disk, and the WAL is cut back after a checkpoint.
    return database.execute("PRAGMA synchronous = NORMAL; PRAGMA journal_size_limit = 16777216");
}

Result<int> versionOf(Database& database) {
    Result<Statement> pragma = database.prepare("PRAGMA user_version");
    if (!pragma) return pragma.failure();
    Result<bool> row = pragma->step();
    if (!row) return row.failure();
    return *row ? static_cast<int>(pragma->integer(0)) : 0;
}

// Drops every table in the file, of whatever version.
Status dropTables(Database& database) {
    std::vector<std::string> names;
    {
        Result<Statement> list =
            database.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
        if (!list) return list.status();
        for (;;) {
            Result<bool> row = list->step();
            if (!row) return row.status();
            if (!*row) break;
            names.push_back(list->text(0));
        }
    }
    for (const std::string& name : names) {
        Status dropped = database.execute(("DROP TABLE IF EXISTS " + quoted(name)).c_str());
        if (!dropped) return dropped;
    }
    return Status::success();
}

Status prune(Database& database, std::int64_t now) {
    struct Deletion {
        const char* sql;
        std::int64_t bound;
    };
    const Deletion deletions[] = {
        {"DELETE FROM works WHERE expires_at <= ?1", now},
        {"DELETE FROM prefixes WHERE answered_at <= ?1", now - foundKeptFor},
        {"DELETE FROM feeds WHERE used_at <= ?1", now - feedKeptFor},
    };
    for (const Deletion& deletion : deletions) {
        Result<Statement> statement = database.prepare(deletion.sql);
        if (!statement) return statement.status();
        statement->bindInteger(1, deletion.bound);
        Result<bool> done = statement->step();
        if (!done) return done.status();
    }
    return Status::success();
}

// The tables made or checked, and pruned, in one transaction.
Status prepareTables(Database& database, std::int64_t now) {
    Status begun = database.execute("BEGIN IMMEDIATE");
    if (!begun) return begun;
    Status status = [&]() -> Status {
        Result<int> version = versionOf(database);
        if (!version) return version.status();
        if (*version != schemaVersion) {
            Status dropped = dropTables(database);
            if (!dropped) return dropped;
            Status made = database.execute(tables);
            if (!made) return made;
            Status versioned = database.execute(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
            if (!versioned) return versioned;
        }
        Status added = database.execute(addedEntriesTable);
        if (!added) return added;
        Status pruned = prune(database, now);
        if (!pruned) return pruned;
        return database.execute("COMMIT");
    }();
    if (!status) database.rollback();
    return status;
}

}  // namespace

Status prepareSchema(Database& database, std::int64_t now) {
    // Each step waits for a lock up to the busy timeout itself, but SQLite
    // gives up at once where waiting could not help within the step (two
    // connections switching a new file to WAL together); such a step is
    // tried again until the timeout has passed.
    auto deadline = std::chrono::steady_clock::now() + database.busyTimeout();
    for (;;) {
        Status status = switchToWal(database);
        if (status) status = prepareTables(database, now);
        if (status || !database.lastFailureWasBusy() || std::chrono::steady_clock::now() >= deadline) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace feedbib::store
