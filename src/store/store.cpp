/*
 * Keeps works, feeds, registries of DOI prefixes and added entries in one SQLite file between
 * runs. Opening makes the folder and file private, checks them, prepares the tables and only then
 * compiles the statements, which need those tables. Each lookup or change then goes through
 * withConnection, which holds the mutex, opens or ends the shared read transaction, and runs the
 * call's lambda. A database failure there closes the connection for good: later lookups find
 * nothing and later writes do nothing, so callers need no error handling of their own. Bodies and
 * forms are stored with checksums, and a lookup that meets a damaged body deletes its row and
 * reports a miss.
 */
#include "store/store.hpp"

#include "body_checksum.hpp"
#include "database.hpp"
#include "keeping_times.hpp"
#include "schema.hpp"
#include "store_files.hpp"
#include "text/ascii.hpp"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <type_traits>
#include <vector>
#include <utility>

namespace feedbib::store {
namespace {

// The key a DOI is kept under: DOIs are the same whatever the case of
// their ASCII letters.
std::string doiKey(std::string_view doi) {
    // Only A to Z change, so "10.1000/ABC" and "10.1000/abc" share the key "10.1000/abc", while
    // bytes beyond ASCII stay as they are. Every read and write of a work must go through this
    // key, or a kept work would not be found again.
    std::string key(doi);
    for (char& c : key) c = text::asciiLower(c);
    return key;
}

std::int64_t systemClock() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

// The open database and the statements of every call, compiled once.
struct Store::Connection {
    std::unique_ptr<Database> database;
    // Declared after the database, so that they are finalised before it
    // is closed.
    Statement findWork, putWork, findPrefix, putPrefix, findFeed, noteFeedUse, putFeed, dropFeed, dropWork, putWorkForm,
        findWorkBody, putWorkBody;
    // The read transaction that reads share, and when it began.
    bool reading = false;
    // Has meaning only while `reading` is true. The steady clock is used so that a change of the
    // system time neither stretches nor cuts short the shared transaction.
    std::chrono::steady_clock::time_point readingSince{};

    // A read's transaction: the one open, unless it is too old, else a new
    // one. On failure, why.
    Status startReading();
    // Ends the read transaction, if one is open: before a write. On
    // failure, why.
    Status endReading();

    // Compiles every statement of the calls. On failure, why.
    static Result<std::unique_ptr<Connection>> make(std::unique_ptr<Database> database);
};

Result<std::unique_ptr<Store::Connection>> Store::Connection::make(std::unique_ptr<Database> database) {
    // The order here must match the order of the Statement members of Connection, since the
    // results are handed over by position. The ?N numbers and the column order are relied on in
    // the same way by the calls that bind and read them, so a change to one text means a change to
    // its call.
    const char* const sql[] = {
        "SELECT found, registry, fetched_at, form_by, form, form_checksum FROM works WHERE doi = ?1",
        "INSERT OR REPLACE INTO works(doi, found, registry, fetched_at, expires_at, form, form_by, form_checksum) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        "SELECT registry FROM prefixes WHERE prefix = ?1",
        "INSERT OR REPLACE INTO prefixes(prefix, registry, answered_at) VALUES (?1, ?2, ?3)",
        "SELECT etag, last_modified, body, used_at, final_url, checksum FROM feeds WHERE url = ?1",
        "UPDATE feeds SET used_at = ?2 WHERE url = ?1",
        "INSERT OR REPLACE INTO feeds(url, etag, last_modified, body, used_at, final_url, checksum) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        "DELETE FROM feeds WHERE url = ?1",
        "DELETE FROM works WHERE doi = ?1",
        "UPDATE works SET form = ?2, form_by = ?3, form_checksum = ?4 WHERE doi = ?1",
        "SELECT body, checksum FROM work_bodies WHERE doi = ?1",
        "INSERT OR REPLACE INTO work_bodies(doi, body, checksum) VALUES (?1, ?2, ?3)",
    };
    std::vector<Statement> statements;
    for (const char* text : sql) {
        Result<Statement> statement = database->prepare(text);
        if (!statement) return statement.failure();
        statements.push_back(std::move(statement).value());
    }
    // Moving the pointer leaves the Database object where it is, so the statements already
    // compiled against it stay valid. The list fills the members in their order of declaration;
    // `reading` and `readingSince` keep their defaults.
    auto connection = std::unique_ptr<Connection>(new Connection{
        std::move(database), std::move(statements[0]), std::move(statements[1]), std::move(statements[2]),
        std::move(statements[3]), std::move(statements[4]), std::move(statements[5]), std::move(statements[6]),
        std::move(statements[7]), std::move(statements[8]), std::move(statements[9]), std::move(statements[10]),
        std::move(statements[11])});
    return connection;
}

namespace {

// How long reads share one transaction.
constexpr std::chrono::milliseconds readingHeldFor{100};

}  // namespace

Status Store::Connection::startReading() {
    const auto now = std::chrono::steady_clock::now();
    // The age counts from when the transaction began, and reuse does not renew it: at 99 ms it is
    // shared, at 100 ms it is replaced. Reads that share it see one snapshot, so another process's
    // commit may go unseen until the next transaction.
    if (reading && now - readingSince < readingHeldFor) return Status::success();
    Status ended = endReading();
    if (!ended) return ended;
    Status begun = database->execute("BEGIN");
    if (!begun) return begun;
    reading = true;
    readingSince = now;
    return Status::success();
}

Status Store::Connection::endReading() {
    if (!reading) return Status::success();
    // With no transaction open this is not reached, so a write may ask for the end without knowing
    // whether any read came before it.
    reading = false;
    return database->execute("COMMIT");
}

Result<std::unique_ptr<Store>> Store::open(const std::string& directory) { return open(directory, Settings{}); }

Result<std::unique_ptr<Store>> Store::open(const std::string& directory, const Settings& settings) {
    // The order matters: the folder must exist before the file, and the file is made before SQLite
    // opens it, so that it starts with the private mode and not one SQLite would choose. The check
    // comes last before opening, as it also judges a file that was there already.
    Status folder = makePrivateFolder(directory);
    if (!folder) return Failure{folder.message()};
    std::string path = directory;
    // back() needs a text that is not empty; makePrivateFolder has already refused an empty
    // directory. Both "/a/b" and "/a/b/" give "/a/b/feedbib.sqlite3".
    if (path.back() != '/') path += '/';
    path += "feedbib.sqlite3";
    Status file = makePrivateFile(path);
    if (!file) return Failure{file.message()};
    Status files = checkDatabaseFiles(path);
    if (!files) return Failure{files.message()};

    Result<std::unique_ptr<Database>> database = Database::open(path, settings.busyTimeout);
    if (!database) return database.failure();
    // SQLite opens a file it may not write for reading only, without a
    // word; the store would fail at its first write.
    if ((*database)->readOnly()) {
        std::string why = access(path.c_str(), W_OK) != 0 ? std::string(": ") + std::strerror(errno) : std::string();
        return Failure{"it cannot be written" + why};
    }
    // A `now` of 0 in the settings means the system clock; any other value is used as the time for
    // the whole life of the store, here and in clock().
    std::int64_t now = settings.now != 0 ? settings.now : systemClock();
    // Must come before Connection::make: SQLite compiles a statement only when the tables it names
    // exist.
    Status schema = prepareSchema(**database, now);
    if (!schema) return Failure{schema.message()};
    Result<std::unique_ptr<Connection>> connection = Connection::make(std::move(database).value());
    if (!connection) return connection.failure();
    return std::unique_ptr<Store>(new Store(std::move(path), std::move(connection).value(), settings));
}

Store::Store(std::string path, std::unique_ptr<Connection> connection, const Settings& settings)
    : path_(std::move(path)), settings_(settings), connection_(std::move(connection)) {}

// Defined here, where Connection is a complete type, because the unique_ptr must be able to delete
// it.
Store::~Store() = default;

std::int64_t Store::clock() const { return settings_.now != 0 ? settings_.now : systemClock(); }

void Store::turnOff(std::string why) {
    // Called with the mutex held. The first reason is kept, and it is written before the flag is
    // set with release order, so a thread that sees the flag by an acquiring load also sees the
    // whole reason.
    if (failed()) return;
    failure_ = std::move(why);
    failed_.store(true, std::memory_order_release);
    // Closing gives back every lock and the file at once.
    connection_.reset();
}

// `call` gives a Result of an optional value, or a Status; this gives the
// optional value, or nothing, nullopt when the store is off or the call
// failed.
template <typename Call>
auto Store::withConnection(Access access, Call call) {
    // Held until the call is over, so one thread at a time uses the connection and its statements.
    // The mutex is not taken twice: a lambda given here must not use another call of the store
    // that comes through here, though clock() takes no lock and may be used.
    std::lock_guard lock(mutex_);
    using Given = decltype(call(*connection_));
    if (connection_ != nullptr) {
        // A write first ends the shared read transaction. Otherwise it would run inside it, and in
        // WAL mode SQLite refuses a write from a snapshot that another connection has since
        // written past.
        Status ready = access == Access::read ? connection_->startReading() : connection_->endReading();
        if (!ready) turnOff(ready.message());
    }
    if constexpr (std::is_same_v<Given, Status>) {
        if (connection_ == nullptr) return;
        // The statements the call used are reset before the connection can
        // be closed.
        Status status = call(*connection_);
        if (!status) turnOff(status.message());
    } else {
        using Value = std::remove_cvref_t<decltype(std::declval<Given>().value())>;
        // Looked at again because turnOff above may just have closed the connection.
        if (connection_ == nullptr) return Value{};
        Given given = call(*connection_);
        if (!given) {
            turnOff(given.message());
            return Value{};
        }
        return std::move(given).value();
    }
}

namespace {

// Runs a statement that gives no row. On failure, why.
Status run(Statement& statement) {
    Result<bool> done = statement.step();
    return done.status();
}

}  // namespace

std::optional<Store::WorkRecord> Store::findWork(std::string_view doi, std::int64_t now, std::string_view formBy) {
    return withConnection(Access::read, [&](Connection& connection) -> Result<std::optional<WorkRecord>> {
        std::string key = doiKey(doi);
        StatementUse find(connection.findWork);
        find->bindText(1, key);
        Result<bool> row = find->step();
        if (!row) return row.failure();
        if (!*row) return std::optional<WorkRecord>();
        WorkRecord record;
        record.found = find->integer(0) != 0;
        record.registry = find->text(1);
        record.fetchedAt = find->integer(2);
        // Fresh from the fetch up to, but not including, the expiry: fetched at 1000 with an
        // expiry of 1600, a work is fresh at 1000 and 1599, but not at 1600. A `now` before the
        // fetch, as after a clock was set back, also counts as not fresh.
        const bool fresh = now >= record.fetchedAt && now < workExpiry(record.found, record.fetchedAt);
        // The form is given only when the same formBy wrote it; the body is then not read, and
        // record.body stays empty. A form by another, or one whose checksum does not match, is
        // passed over without harm, since the body below can still serve.
        if (fresh && !formBy.empty() && find->text(3) == formBy) {
            std::string form = find->blob(4);
            if (bodyChecksum(form) == find->integer(5)) {
                record.form = std::move(form);
                record.formBy = std::string(formBy);
                return std::optional<WorkRecord>(std::move(record));
            }
        }
        find->reset();
        StatementUse findBody(connection.findWorkBody);
        findBody->bindText(1, key);
        Result<bool> bodyRow = findBody->step();
        if (!bodyRow) return bodyRow.failure();
        if (*bodyRow) record.body = findBody->blob(0);
        // A work without a body row is treated like one with a damaged body. The row is tested
        // first, since there is no checksum to read without it.
        if (!*bodyRow || bodyChecksum(record.body) != findBody->integer(1)) {
            // A damaged record is dropped, and asked for again.
            findBody->reset();
            Status ended = connection.endReading();
            if (!ended) return Failure{ended.message()};
            StatementUse drop(connection.dropWork);
            drop->bindText(1, key);
            Status dropped = run(*drop);
            if (!dropped) return Failure{dropped.message()};
            return std::optional<WorkRecord>();
        }
        // A work past its time is a miss, but its row is left in place; only damage deletes it
        // here.
        if (!fresh) return std::optional<WorkRecord>();
        return std::optional<WorkRecord>(std::move(record));
    });
}

void Store::putWork(std::string_view doi, const WorkRecord& record) {
    // A body that is too large changes nothing: an older record of the same DOI stays as it was.
    if (record.body.size() > largestKeptBody) return;
    withConnection(Access::write, [&](Connection& connection) -> Status {
        std::string key = doiKey(doi);
        // The work and its body together, or neither.
        Status begun = connection.database->execute("BEGIN IMMEDIATE");
        if (!begun) return begun;
        // Gathered in a lambda so that either failure reaches the single rollback below, and so
        // that both statements are done with before the transaction is committed or rolled back.
        Status done = [&] {
            StatementUse put(connection.putWork);
            put->bindText(1, key);
            put->bindInteger(2, record.found ? 1 : 0);
            put->bindText(3, record.registry);
            put->bindInteger(4, record.fetchedAt);
            // Kept in the row as a column of its own; findWork does not read it but works the
            // expiry out again from `found` and `fetched_at`.
            put->bindInteger(5, workExpiry(record.found, record.fetchedAt));
            // A form that is too large does not stop the work from being kept: form and formBy are
            // stored empty, and findWork, which never matches an empty formBy, falls back to the
            // body.
            const bool withForm = record.form.size() <= largestKeptBody;
            const std::string none;
            const std::string& form = withForm ? record.form : none;
            put->bindBlob(6, form);
            put->bindText(7, withForm ? record.formBy : none);
            put->bindInteger(8, bodyChecksum(form));
            Status work = run(*put);
            if (!work) return work;
            StatementUse putBody(connection.putWorkBody);
            putBody->bindText(1, key);
            putBody->bindBlob(2, record.body);
            putBody->bindInteger(3, bodyChecksum(record.body));
            return run(*putBody);
        }();
        if (!done) {
            connection.database->rollback();
            return done;
        }
        return connection.database->execute("COMMIT");
    });
}

void Store::putWorkForm(std::string_view doi, std::string_view formBy, std::string_view form) {
    if (form.size() > largestKeptBody) return;
    withConnection(Access::write, [&](Connection& connection) {
        std::string key = doiKey(doi);
        // An UPDATE, so a DOI with no kept work gets no row and this is no failure. The body and
        // the time of the fetch are untouched: a new form does not make the work fresh for longer.
        StatementUse put(connection.putWorkForm);
        put->bindText(1, key);
        put->bindBlob(2, form);
        put->bindText(3, formBy);
        put->bindInteger(4, bodyChecksum(form));
        return run(*put);
    });
}

std::optional<std::string> Store::registryOfPrefix(std::string_view prefix) {
    return withConnection(Access::read, [&](Connection& connection) -> Result<std::optional<std::string>> {
        StatementUse find(connection.findPrefix);
        // The prefix is bound just as given, with no lowering of case as for a DOI, so it must be
        // spelled as it was when it was put.
        find->bindText(1, prefix);
        Result<bool> row = find->step();
        if (!row) return row.failure();
        if (!*row) return std::optional<std::string>();
        return std::optional<std::string>(find->text(0));
    });
}

void Store::putRegistryOfPrefix(std::string_view prefix, std::string_view registry) {
    withConnection(Access::write, [&](Connection& connection) {
        StatementUse put(connection.putPrefix);
        put->bindText(1, prefix);
        put->bindText(2, registry);
        put->bindInteger(3, clock());
        return run(*put);
    });
}

std::optional<Store::KeptFeed> Store::findFeed(std::string_view url) {
    std::optional<KeptFeed> kept;
    // A failure to note the use leaves what was read good to give; the
    // store is off from then on.
    withConnection(Access::read, [&](Connection& connection) -> Status {
        std::int64_t usedAt = 0;
        {
            // The inner scope ends this read statement before the transaction is ended and the use
            // is written below.
            StatementUse find(connection.findFeed);
            find->bindText(1, url);
            Result<bool> row = find->step();
            if (!row) return row.status();
            if (!*row) return Status::success();
            // The fields follow KeptFeed's order, not the query's: column 3 is the time of use and
            // column 5 the checksum, so the final URL comes from column 4.
            kept = KeptFeed{find->text(0), find->text(1), find->blob(2), find->text(4)};
            usedAt = find->integer(3);
            if (bodyChecksum(kept->body) != find->integer(5)) {
                // A damaged body is dropped: the feed is asked for whole.
                kept.reset();
                find->reset();
                Status ended = connection.endReading();
                if (!ended) return ended;
                StatementUse drop(connection.dropFeed);
                drop->bindText(1, url);
                return run(*drop);
            }
        }
        std::int64_t now = clock();
        // Spares most lookups a write, and leaves the shared read transaction open for the next
        // read. A clock set back gives a negative difference, which also notes nothing.
        if (now - usedAt < feedUseNotedEvery) return Status::success();
        Status ended = connection.endReading();
        if (!ended) return ended;
        StatementUse note(connection.noteFeedUse);
        note->bindText(1, url);
        note->bindInteger(2, now);
        return run(*note);
    });
    return kept;
}

void Store::putFeed(std::string_view url, const KeptFeed& feed) {
    // Without an ETag or a Last-Modified the feed could not be asked for conditionally, so its
    // body would be of no use. In that case, or when the body is too large, the row of this URL is
    // deleted, so that no older copy outlives the newer answer.
    bool keep = (!feed.etag.empty() || !feed.lastModified.empty()) && feed.body.size() <= largestKeptBody;
    withConnection(Access::write, [&](Connection& connection) {
        StatementUse statement(keep ? connection.putFeed : connection.dropFeed);
        statement->bindText(1, url);
        if (keep) {
            statement->bindText(2, feed.etag);
            statement->bindText(3, feed.lastModified);
            statement->bindBlob(4, feed.body);
            statement->bindInteger(5, clock());
            statement->bindText(6, feed.finalUrl);
            statement->bindInteger(7, bodyChecksum(feed.body));
        }
        return run(*statement);
    });
}

void Store::dropFeed(std::string_view url) {
    withConnection(Access::write, [&](Connection& connection) {
        StatementUse drop(connection.dropFeed);
        drop->bindText(1, url);
        return run(*drop);
    });
}

// The calls on added entries come once a run: their statements are
// compiled when used.
std::vector<Store::AddedEntry> Store::addedEntries(std::string_view file) {
    return withConnection(Access::read, [&](Connection& connection) -> Result<std::vector<AddedEntry>> {
        Result<Statement> find = connection.database->prepare("SELECT doi, url FROM added_entries WHERE file = ?1");
        if (!find) return find.failure();
        find->bindText(1, file);
        std::vector<AddedEntry> entries;
        for (;;) {
            Result<bool> row = find->step();
            if (!row) return row.failure();
            // The rows come in no promised order, as the query asks for none. An empty list may
            // mean that nothing was kept for the file or that the store is off.
            if (!*row) return entries;
            entries.push_back({find->text(0), find->text(1)});
        }
    });
}

void Store::putAddedEntries(std::string_view file, const std::vector<AddedEntry>& entries) {
    // Returns before withConnection, so that an empty list neither ends the shared read
    // transaction nor takes the write lock.
    if (entries.empty()) return;
    withConnection(Access::write, [&](Connection& connection) -> Status {
        Result<Statement> put = connection.database->prepare(
            "INSERT OR REPLACE INTO added_entries(file, doi, url, added_at) VALUES (?1, ?2, ?3, ?4)");
        if (!put) return put.status();
        Status begun = connection.database->execute("BEGIN IMMEDIATE");
        if (!begun) return begun;
        for (const AddedEntry& entry : entries) {
            put->bindText(1, file);
            put->bindText(2, entry.doi);
            put->bindText(3, entry.url);
            put->bindInteger(4, clock());
            Status done = run(*put);
            // SQLite refuses to bind to a statement that has been stepped and not reset, so each
            // round resets it before the next entry. It comes before the test of `done`, so that
            // the statement is also finished before a rollback.
            put->reset();
            if (!done) {
                // One entry that fails undoes those before it: the list is kept whole or not at
                // all.
                connection.database->rollback();
                return done;
            }
        }
        return connection.database->execute("COMMIT");
    });
}

void Store::forgetAddedEntries(std::string_view file) {
    withConnection(Access::write, [&](Connection& connection) -> Status {
        // A single statement outside any open transaction commits by itself, so no BEGIN is
        // needed. A file with no entries is no failure.
        Result<Statement> forget = connection.database->prepare("DELETE FROM added_entries WHERE file = ?1");
        if (!forget) return forget.status();
        forget->bindText(1, file);
        return run(*forget);
    });
}

}  // namespace feedbib::store
