// What citation mode keeps between runs, in one SQLite database
// DIR/feedbib.sqlite3: the DOI registries' records of works, which
// registry answered for a DOI prefix, feeds' bodies with their HTTP
// validators (every body with a checksum), and the entries added to each
// --update file (so that an entry the user deleted is not added again).
// The store may be lost at any time without losing output; it only saves
// time. Two runs may use one store at once (it is in WAL
// mode, and a run waits up to a busy timeout for the other's lock), and
// one Store object may be used from several threads. Relies on
// base/result.hpp; SQLite stays inside this folder.
#pragma once

#include "base/result.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::store {

class Store {
public:
    // How a store is opened. The defaults are what a run uses; tests and
    // tools may wait less for a lock, or take another time for "now".
    struct Settings {
        // How long a call waits for another run's lock before the store
        // is given up.
        std::chrono::milliseconds busyTimeout{5000};
        // The time, in seconds since the epoch, that opening prunes by and
        // that kept feeds are stamped with; 0 for the system clock.
        std::int64_t now = 0;
    };

    // Opens DIR/feedbib.sqlite3, making DIR (mode 0700, its missing
    // parents too) and the file (mode 0600) when they are missing, in WAL
    // mode with the busy timeout. As ssh does with its folder, a store
    // that another user could have planted or could read is refused: DIR
    // and the database's files must belong to the user the process runs
    // as, with no write bit for group or others, and the files must not be
    // symbolic links (DIR and the folders above it may be). A store of
    // another schema version, older or unknown, is emptied and made anew;
    // records past their keeping time are deleted. On success, the open
    // store. On failure, why, in words that follow "the cache PATH is not
    // used: " ("the folder DIR cannot be made: Permission denied", "the
    // folder DIR belongs to another user", "it can be written by its group
    // or by other users", "it is a symbolic link", "it is not an SQLite
    // database",
    // "it is damaged", "it cannot be written: Permission denied", "another
    // run held it locked for more than 5000 ms").
    static Result<std::unique_ptr<Store>> open(const std::string& directory);
    static Result<std::unique_ptr<Store>> open(const std::string& directory, const Settings& settings);

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    ~Store();

    // The file the store is in: DIR/feedbib.sqlite3.
    const std::string& path() const { return path_; }

    // --- records of the DOI registries ---
    struct WorkRecord {
        bool found = false;          // false: the registries said "not found"
        std::string registry;        // "crossref", "datacite" or "pubmed"
        std::string body;            // the registry's JSON answer (empty when !found)
        std::int64_t fetchedAt = 0;  // seconds since the epoch
        // The record as a reader read it from the body, in that reader's
        // own form, and the reader that did (both empty for none): the
        // store keeps them as bytes, and the reader alone knows what they
        // hold.
        std::string form;
        std::string formBy;
    };
    // The record kept for the DOI (compared without ASCII letter case), if
    // it is still fresh at `now` (seconds since the epoch): a found record
    // for 30 days after fetchedAt, a not-found one for 1 day; a record
    // stamped after `now` (a clock set back) is stale. nullopt when there
    // is none, it is stale, or the store is off; a record whose body no
    // longer matches the checksum kept with it is deleted. When `formBy`
    // is not empty and the record holds a form by that reader, which
    // matches its checksum, the form is given and the body is not read
    // (`body` is empty); otherwise the body is given, without a form.
    std::optional<WorkRecord> findWork(std::string_view doi, std::int64_t now, std::string_view formBy = {});
    // Keeps the record for the DOI in place of any other. A body above
    // 64 MiB is not kept, and neither is the record; a form above 64 MiB
    // is kept as none.
    void putWork(std::string_view doi, const WorkRecord& record);
    // Keeps a form of the DOI's record, read by `formBy`, in place of the
    // one it has; nothing when the store holds no record for the DOI or
    // the form is above 64 MiB. putWork keeps the record's own form (none
    // when its formBy is empty).
    void putWorkForm(std::string_view doi, std::string_view formBy, std::string_view form);

    // Which registry answered last for a DOI prefix ("10.1021" ->
    // "crossref"), kept 30 days from its last answer; nullopt when none or
    // the store is off.
    std::optional<std::string> registryOfPrefix(std::string_view prefix);
    void putRegistryOfPrefix(std::string_view prefix, std::string_view registry);

    // --- feeds, for conditional GET ---
    struct KeptFeed {
        std::string etag;          // as the server sent it, quotes included; may be empty
        std::string lastModified;  // as the server sent it; may be empty
        std::string body;          // the body as decoded (what the parser read)
        std::string finalUrl{};    // where the redirects ended; empty when there were none
    };
    // The feed kept for exactly this URL; nullopt when none or the store
    // is off. A feed not asked for in 30 days is deleted, and so is one
    // whose body no longer matches the checksum kept with it.
    std::optional<KeptFeed> findFeed(std::string_view url);
    // Keeps the feed for the URL in place of any other. A feed with
    // neither validator, or a body above 64 MiB, cannot serve a
    // conditional request: it is not kept, and what was kept for the URL
    // is dropped.
    void putFeed(std::string_view url, const KeptFeed& feed);
    // Drops what was kept for the URL, if anything.
    void dropFeed(std::string_view url);

    // --- entries added to --update files ---
    // An entry feedbib added to a file, by its DOI in comparable form
    // (empty for none) and its page URL (empty for none).
    struct AddedEntry {
        std::string doi;
        std::string url;
        bool operator==(const AddedEntry&) const = default;
    };
    // The entries added to the file (named by its absolute path) in
    // earlier runs, in no order; empty when none or the store is off.
    std::vector<AddedEntry> addedEntries(std::string_view file);
    // Remembers the entries as added to the file.
    void putAddedEntries(std::string_view file, const std::vector<AddedEntry>& entries);
    // Forgets every entry added to the file (a file that is made anew).
    void forgetAddedEntries(std::string_view file);

    // Reads share one transaction, begun by the first read and ended
    // before the next write, or once it is 100 ms old: a warm run's
    // thousand reads then lock the file once, and another run's writes are
    // seen at most that late.
    //
    // After the first error of any kind (a damaged file, a full disk, a
    // lock held past the busy timeout) the store is off for the rest of
    // its life: every call does nothing or gives nullopt, and the
    // database is closed. failure() is that first error, in words that
    // follow "the cache PATH is not used: "; it is empty, and must not be
    // read, until failed() is true.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    const std::string& failure() const { return failure_; }

private:
    struct Connection;
    Store(std::string path, std::unique_ptr<Connection> connection, const Settings& settings);
    std::int64_t clock() const;
    // Runs `call` on the open connection under the lock, and gives what it
    // gives; a failure turns the store off and gives nothing.
    // The kind of call: reads share a transaction, which a write ends.
    enum class Access { read, write };
    template <typename Call>
    auto withConnection(Access access, Call call);
    void turnOff(std::string why);

    std::string path_;
    Settings settings_;
    std::unique_ptr<Connection> connection_;  // null once the store is off
    std::atomic<bool> failed_{false};
    std::string failure_;
    std::mutex mutex_;  // held by every call that reaches the database
};

}  // namespace feedbib::store
