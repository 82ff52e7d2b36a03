/*
 * Checks that the on-disk cache of works, prefix registries, feeds and added entries outlives its
 * store object, ages as it should, and turns itself off when it cannot go on. A typical test opens
 * a store in a temporary folder, writes, closes it by ending a scope and opens it again, so that
 * what it reads comes from the file. States the store would not produce itself are made through a
 * raw Database connection to the same feedbib.sqlite3. Ages are never waited for: times are passed
 * in as offsets from someTime. A failure stays with the store object, so one check of failed() at
 * the end covers the calls before it.
 */
#include "store/store.hpp"

#include "store/cache_directory.hpp"
#include "database.hpp"
#include "schema.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace feedbib::store {
namespace {

// In seconds, like someTime and fetchedAt, so that an age can be added to a timestamp as it is.
constexpr std::int64_t day = 24 * 60 * 60;
constexpr std::int64_t hour = 60 * 60;
// Now, as the store's own clock sees it when it prunes on opening.
const std::int64_t someTime = static_cast<std::int64_t>(std::time(nullptr));

// A fresh folder under the test's temporary folder, removed with all it
// holds at the end of the object's life.
class TemporaryFolder {
public:
    // mkdtemp writes the chosen name over the six X's, so it needs the string's own writable
    // buffer, and path is taken only afterwards. Throwing keeps a test from running with an empty
    // path.
    TemporaryFolder() {
        std::string pattern = testing::TempDir() + "store-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    // A copy would be a second owner, and the first of the two to go would remove the folder under
    // the other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    // Removing an entry takes write permission on the folder that holds it, so a folder left at
    // 0500 would stop remove_all. Errors are passed over through the error_code, as a destructor
    // has no way to report them.
    ~TemporaryFolder() {
        std::error_code ignored;
        // Folders a test made read-only are opened up again first.
        for (auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
            if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
        // The iterator visits what lies below path but not path itself, which a test may also have
        // given another mode.
        chmod(path.c_str(), 0700);
        std::filesystem::remove_all(path, ignored);
    }
    // Names what the destructor removes with everything in it, so a test may read it but must not
    // assign to it.
    std::string path;
};

// Opens a store that the test expects to open. ASSERT macros need a function returning void, so a
// failure is recorded with EXPECT and given back as nullptr; the caller must check for that before
// using the store. Without settings the store goes by the real clock.
std::unique_ptr<Store> openStore(const std::string& folder, Store::Settings settings = {}) {
    Result<std::unique_ptr<Store>> store = Store::open(folder, settings);
    EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.message());
    if (!store) return nullptr;
    // The Result has to be given up as an rvalue, since the unique_ptr inside can be moved but not
    // copied.
    return std::move(store).value();
}

// Settings with the store's clock fixed at now and the other settings at their defaults. What
// opening prunes then depends on now and not on when the test runs.
Store::Settings at(std::int64_t now) {
    Store::Settings settings;
    settings.now = now;
    return settings;
}

// The fields are filled by position: found, registry, body, fetchedAt. The form and its formBy are
// left empty; a test that wants them sets them on the result.
Store::WorkRecord found(std::string body, std::int64_t fetchedAt, std::string registry = "crossref") {
    return Store::WorkRecord{true, std::move(registry), std::move(body), fetchedAt};
}

// The record of a registry's answer that there is no such DOI: it has no body, and it goes stale
// much sooner than a found work.
Store::WorkRecord notFound(std::int64_t fetchedAt) { return Store::WorkRecord{false, "crossref", "", fetchedAt}; }

// The permission bits of a file, without its type: a regular file of mode 0100600 gives 0600. A
// path that cannot be looked up gives 0, which equals none of the modes expected here, so a file
// that is not there fails its check.
unsigned modeOf(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// Replaces the whole file. Binary mode and the string's own length let NUL bytes through, which
// the damaged databases need.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The whole file as bytes, or an empty string when it cannot be opened.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable, or unsets it for nullptr, and puts back
// what was there at the end of the object's life.
class EnvironmentValue {
public:
    // The old value is copied before the change, because the pointer from getenv may no longer
    // hold once setenv or unsetenv has run.
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        if (old != nullptr) previous_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A copy would put the old value back a second time, perhaps over a later change.
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;
    ~EnvironmentValue() {
        // An empty optional means that the variable was unset, which is not the same as set to an
        // empty string, and the two must be put back differently.
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    // Owned, so that the destructor does not depend on the caller's pointer still being good.
    std::string name_;
    std::optional<std::string> previous_;
};

// An absolute XDG_CACHE_HOME wins. When it is unset, empty or relative, the folder is .cache under
// HOME, which must be absolute too; failing both, the result is empty. A slash at the end is not
// doubled: HOME "/" gives "/.cache/feedbib", not "//.cache/feedbib".
TEST(CacheDirectory, FollowsTheEnvironment) {
    struct Case {
        // nullptr stands for an unset variable, "" for one that is set but empty.
        const char* xdgCacheHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/var/cache/alice", "/home/alice", "/var/cache/alice/feedbib"},
        {"/var/cache/alice/", "/home/alice", "/var/cache/alice/feedbib"},
        {nullptr, "/home/alice", "/home/alice/.cache/feedbib"},
        {"", "/home/alice/", "/home/alice/.cache/feedbib"},
        {"relative/cache", "/home/alice", "/home/alice/.cache/feedbib"},
        {nullptr, "/", "/.cache/feedbib"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home/alice", ""},
    };
    for (const Case& c : cases) {
        // Both variables belong to the whole process. They are put back at the end of each round,
        // so no row sees the values of the row before.
        EnvironmentValue xdg("XDG_CACHE_HOME", c.xdgCacheHome);
        EnvironmentValue home("HOME", c.home);
        EXPECT_EQ(defaultCacheDirectory(), c.expected)
            << "XDG_CACHE_HOME=" << (c.xdgCacheHome ? c.xdgCacheHome : "(unset)")
            << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

TEST(Store, KeepsWorksAcrossOpenings) {
    TemporaryFolder folder;
    // Bytes of every kind survive: a NUL, UTF-8, a quote.
    std::string body = std::string("{\"message\":{\"title\":[\"Caf\xC3\xA9 \\\"x\\\"\"]}}") + '\0' + "tail";
    {
        // This store lives in a scope of its own, so it is closed before the next one opens and
        // nothing below can be answered from its memory.
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->path(), folder.path + "/feedbib.sqlite3");
        store->putWork("10.1234/found.1", found(body, someTime, "datacite"));
        store->putWork("10.1234/missing.2", notFound(someTime));
        EXPECT_FALSE(store->failed());
    }
    auto store = openStore(folder.path, at(someTime));
    ASSERT_NE(store, nullptr);
    // One hour on is within the keeping time of both kinds of record, so age cannot be why one is
    // missing.
    std::optional<Store::WorkRecord> record = store->findWork("10.1234/found.1", someTime + hour);
    ASSERT_TRUE(record.has_value());
    EXPECT_TRUE(record->found);
    EXPECT_EQ(record->registry, "datacite");
    EXPECT_EQ(record->body, body);
    EXPECT_EQ(record->fetchedAt, someTime);
    std::optional<Store::WorkRecord> missing = store->findWork("10.1234/missing.2", someTime + hour);
    ASSERT_TRUE(missing.has_value());
    // A kept "not found" is a record whose found is false, while a DOI never asked for gives no
    // record at all. The caller can so tell a known absence from a question still to be put to a
    // registry.
    EXPECT_FALSE(missing->found);
    EXPECT_EQ(missing->body, "");
    EXPECT_FALSE(store->findWork("10.1234/never.3", someTime + hour).has_value());
    EXPECT_FALSE(store->failed());
}

// The keeping time of a found work ends exactly at 30 days: one second less is fresh, 30 days is
// stale. For a "not found" the rows place the end between 23 and 25 hours.
TEST(Store, WorksStayFreshForTheirKeepingTime) {
    struct Case {
        bool found;
        std::int64_t age;
        bool fresh;
    };
    // The rows share two stored records, so for each of them the fresh ages stand before the stale
    // ones. A fresh row placed after a stale one would fail if looking up a stale record removed
    // it.
    const Case cases[] = {
        {true, 0, true},
        {true, 29 * day, true},
        {true, 30 * day - 1, true},
        {true, 30 * day, false},
        {true, 31 * day, false},
        {false, 0, true},
        {false, 23 * hour, true},
        {false, 25 * hour, false},
        {true, -hour, false},  // stamped after now: a clock set back
        {false, -hour, false},
    };
    TemporaryFolder folder;
    auto store = openStore(folder.path, at(someTime));
    ASSERT_NE(store, nullptr);
    store->putWork("10.1/found", found("{}", someTime));
    store->putWork("10.1/not-found", notFound(someTime));
    for (const Case& c : cases) {
        // Only the time of the lookup moves. The store's own clock stays at someTime, so these
        // results come from the lookup and not from pruning.
        std::optional<Store::WorkRecord> record = store->findWork(c.found ? "10.1/found" : "10.1/not-found", someTime + c.age);
        EXPECT_EQ(record.has_value(), c.fresh) << (c.found ? "found" : "not found") << " at age " << c.age << " s";
    }
    EXPECT_FALSE(store->failed());
}

// The letter case of a DOI carries no meaning, so writing and looking up must bring it to one form
// in the same way. If only one of them did, the publisher's spelling would miss the record or
// leave a second one beside it.
TEST(Store, DoisAreComparedWithoutLetterCase) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    store->putWork("10.1002/ANIE.202301234", found("first", someTime));
    std::optional<Store::WorkRecord> record = store->findWork("10.1002/anie.202301234", someTime);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->body, "first");
    // The same DOI in another case replaces the record.
    store->putWork("10.1002/Anie.202301234", found("second", someTime));
    record = store->findWork("10.1002/ANIE.202301234", someTime);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->body, "second");
    // Only the last digit differs, which shows that nothing but letter case is overlooked.
    EXPECT_FALSE(store->findWork("10.1002/anie.202301235", someTime).has_value());
}

TEST(Store, KeepsTheRegistryOfEachPrefix) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->registryOfPrefix("10.1021").has_value());
    store->putRegistryOfPrefix("10.1021", "crossref");
    store->putRegistryOfPrefix("10.5281", "datacite");
    // Comparing the optional with the text also fails when it is empty, so no separate check of
    // has_value is needed.
    EXPECT_EQ(store->registryOfPrefix("10.1021"), "crossref");
    EXPECT_EQ(store->registryOfPrefix("10.5281"), "datacite");
    store->putRegistryOfPrefix("10.1021", "datacite");
    EXPECT_EQ(store->registryOfPrefix("10.1021"), "datacite");
    // The start of a kept prefix is no match: "10.102" must not be answered with what is known of
    // "10.1021".
    EXPECT_FALSE(store->registryOfPrefix("10.102").has_value());
    EXPECT_FALSE(store->failed());
}

TEST(Store, RemembersTheEntriesAddedToEachFile) {
    using Added = Store::AddedEntry;
    // The entries are compared in sorted order, so that the test does not depend on the order in
    // which the store gives them.
    auto sorted = [](std::vector<Added> entries) {
        // By DOI first and then by URL. An entry without a DOI sorts to the front, which is why
        // the page comes first in the expected list.
        std::sort(entries.begin(), entries.end(),
                  [](const Added& a, const Added& b) { return std::tie(a.doi, a.url) < std::tie(b.doi, b.url); });
        return entries;
    };
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        // A file nothing was added to gives an empty list and is no failure.
        EXPECT_TRUE(store->addedEntries("/home/jane/refs.bib").empty());
        // An entry may have only a URL or only a DOI; the missing half is an empty string.
        store->putAddedEntries("/home/jane/refs.bib", {{"10.1/a", "https://e.org/a"}, {"", "https://e.org/page"}});
        store->putAddedEntries("/home/jane/other.bib", {{"10.1/b", ""}});
        // The same entry again is one entry.
        store->putAddedEntries("/home/jane/refs.bib", {{"10.1/a", "https://e.org/a"}});
    }
    // Across openings, each file its own.
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(sorted(store->addedEntries("/home/jane/refs.bib")),
              (std::vector<Added>{{"", "https://e.org/page"}, {"10.1/a", "https://e.org/a"}}));
    EXPECT_EQ(store->addedEntries("/home/jane/other.bib"), (std::vector<Added>{{"10.1/b", ""}}));
    // Forgetting goes by file: the entry of other.bib must outlast it.
    store->forgetAddedEntries("/home/jane/refs.bib");
    EXPECT_TRUE(store->addedEntries("/home/jane/refs.bib").empty());
    EXPECT_EQ(store->addedEntries("/home/jane/other.bib").size(), 1u);
    EXPECT_FALSE(store->failed());
}

// A store whose versioned tables are made anew (another version's file)
// gets the table of added entries again, empty.
TEST(Store, TheTableOfAddedEntriesComesBackWithANewVersion) {
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        store->putAddedEntries("/refs.bib", {{"10.1/a", ""}});
    }
    {
        // The store above is closed by now, so this connection has the file to itself while it
        // changes the version.
        Result<std::unique_ptr<Database>> database =
            Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
        ASSERT_TRUE(database.ok());
        // Only the version number changes; the entry itself is still in the file here. That it is
        // gone below shows that opening made the table anew.
        ASSERT_TRUE((*database)->execute("PRAGMA user_version = 0").ok());
    }
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->addedEntries("/refs.bib").empty());
    store->putAddedEntries("/refs.bib", {{"10.1/b", ""}});
    // Writing and reading back shows that the table is there again. An empty list alone would not
    // tell an empty table from a missing one.
    EXPECT_EQ(store->addedEntries("/refs.bib").size(), 1u);
    EXPECT_FALSE(store->failed());
}

TEST(Store, KeepsFeedsWithTheirValidators) {
    struct Case {
        std::string url;
        Store::KeptFeed feed;
    };
    // One validator is enough for a feed to be kept, and an empty body is kept like any other. The
    // quotes and the W/ mark are part of an ETag, which a conditional request has to send back
    // unchanged.
    const Case cases[] = {
        {"https://journal.example/rss", {"\"abc-123\"", "", "<rss>one</rss>"}},
        {"https://journal.example/atom", {"", "Tue, 02 Jan 2024 10:00:00 GMT", "<feed>two</feed>"}},
        {"https://journal.example/both", {"W/\"weak\"", "Wed, 03 Jan 2024 11:00:00 GMT", "<rss>three</rss>"}},
        {"https://journal.example/empty-body", {"\"e\"", "", ""}},
    };
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        for (const Case& c : cases) store->putFeed(c.url, c.feed);
    }
    // A second store on the same file, so that the feeds are read back from disk.
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    for (const Case& c : cases) {
        std::optional<Store::KeptFeed> feed = store->findFeed(c.url);
        ASSERT_TRUE(feed.has_value()) << c.url;
        EXPECT_EQ(feed->etag, c.feed.etag) << c.url;
        EXPECT_EQ(feed->lastModified, c.feed.lastModified) << c.url;
        EXPECT_EQ(feed->body, c.feed.body) << c.url;
    }
    // URLs are compared exactly.
    EXPECT_FALSE(store->findFeed("https://journal.example/RSS").has_value());
    EXPECT_FALSE(store->failed());
}

// An answer takes the place of the kept feed as a whole. Validators and body must come from the
// same answer: with an old validator beside a new body, a later "not modified" would vouch for the
// wrong text.
TEST(Store, ANewAnswerReplacesTheKeptFeed) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    const std::string url = "http://127.0.0.1:8080/feed.xml";
    store->putFeed(url, {"\"v1\"", "Mon, 01 Jan 2024 00:00:00 GMT", "<rss>old</rss>"});
    // This answer has no Last-Modified, so the date of the first one must go and not be carried
    // over.
    store->putFeed(url, {"\"v2\"", "", "<rss>new</rss>"});
    std::optional<Store::KeptFeed> feed = store->findFeed(url);
    ASSERT_TRUE(feed.has_value());
    EXPECT_EQ(feed->etag, "\"v2\"");
    EXPECT_EQ(feed->lastModified, "");
    EXPECT_EQ(feed->body, "<rss>new</rss>");

    // An answer with no validator cannot be asked about again: the old
    // body, whose validators no longer fit, is dropped.
    store->putFeed(url, {"", "", "<rss>newest</rss>"});
    EXPECT_FALSE(store->findFeed(url).has_value());

    // Nor is a body past the bound kept.
    store->putFeed(url, {"\"v3\"", "", "<rss>small</rss>"});
    // One byte more than 64 MiB, 67,108,865 in all. It has a validator, so its size alone is the
    // reason not to keep it.
    store->putFeed(url, {"\"v4\"", "", std::string((64u << 20) + 1, 'x')});
    EXPECT_FALSE(store->findFeed(url).has_value());
    // Declining to keep an answer is no failure: the store stays on.
    EXPECT_FALSE(store->failed());
}

TEST(Store, KeepsWhereAFeedsRedirectsEnded) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    // The fourth field is the address at which the redirects ended. The feed is still looked up by
    // the address that was asked for.
    store->putFeed("https://a.example/moved", {"\"m\"", "", "<rss/>", "https://b.example/new-home"});
    store->putFeed("https://a.example/stays", {"\"s\"", "", "<rss/>"});
    EXPECT_EQ(store->findFeed("https://a.example/moved")->finalUrl, "https://b.example/new-home");
    EXPECT_EQ(store->findFeed("https://a.example/stays")->finalUrl, "");
    // Dropping takes the one feed named and leaves the other where it was.
    store->dropFeed("https://a.example/moved");
    EXPECT_FALSE(store->findFeed("https://a.example/moved").has_value());
    EXPECT_TRUE(store->findFeed("https://a.example/stays").has_value());
    EXPECT_FALSE(store->failed());
}

// A body changed in the file behind the store's back, by one byte or by
// its length, is never given: the record is dropped, and asked for again.
TEST(Store, DropsABodyThatNoLongerMatchesItsChecksum) {
    struct Case {
        const char* name;
        // Run on the closed file, so that the stored checksum still belongs to the bytes from
        // before.
        const char* damage;  // SQL run on the file
    };
    const Case cases[] = {
        {"one byte of a feed", "UPDATE feeds SET body = CAST(replace(CAST(body AS TEXT), '10.1000/a', '10.1000/b') AS BLOB)"},
        {"a feed cut short", "UPDATE feeds SET body = substr(body, 1, 20)"},
        {"one byte of a record", "UPDATE work_bodies SET body = CAST(replace(CAST(body AS TEXT), '10.1000/a', '10.1000/b') AS BLOB)"},
        {"a record without its body", "DELETE FROM work_bodies"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        const std::string url = "https://a.example/feed";
        {
            auto store = openStore(folder.path);
            ASSERT_NE(store, nullptr);
            // Both bodies hold 10.1000/a, so one replacement fits either table. It turns an a into
            // a b and leaves the length alone, so a check of the length would not notice it.
            store->putFeed(url, {"\"a\"", "", "<rss><doi>10.1000/a</doi></rss>"});
            store->putWork("10.1000/a", found("{\"DOI\":\"10.1000/a\"}", someTime));
        }
        {
            Result<std::unique_ptr<Database>> raw =
                Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
            ASSERT_TRUE(raw.ok());
            ASSERT_TRUE((*raw)->execute(c.damage).ok()) << c.name;
            // Shows that the statement reached the one row there is, so the case really starts
            // from a damaged file.
            ASSERT_EQ((*raw)->changes(), 1) << c.name;
        }
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        // Tells from the table named in the SQL which of the two records was damaged. The other
        // must still be given, so one bad record does not cost its neighbour.
        const bool feedDamaged = std::string(c.damage).find("feeds") != std::string::npos;
        EXPECT_EQ(store->findFeed(url).has_value(), !feedDamaged) << c.name;
        EXPECT_EQ(store->findWork("10.1000/a", someTime).has_value(), feedDamaged) << c.name;
        // Dropped, not only passed over.
        store.reset();
        Result<std::unique_ptr<Database>> raw = Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
        ASSERT_TRUE(raw.ok());
        // One feed and one work were written, 2 rows in all. With the damaged one removed, 1 is
        // left.
        Result<Statement> rows = (*raw)->prepare("SELECT (SELECT count(*) FROM feeds) + (SELECT count(*) FROM works)");
        ASSERT_TRUE(rows.ok());
        ASSERT_TRUE(*rows->step());
        EXPECT_EQ(rows->integer(0), 1) << c.name;
        // No body outlives its work.
        Result<Statement> bodies = (*raw)->prepare("SELECT count(*) FROM work_bodies WHERE doi NOT IN (SELECT doi FROM works)");
        ASSERT_TRUE(bodies.ok());
        ASSERT_TRUE(*bodies->step());
        // Works and their bodies lie in separate tables, so removing a work has to remove its body
        // as well. A leftover would take up room that no lookup leads to.
        EXPECT_EQ(bodies->integer(0), 0) << c.name;
    }
}

// A form belongs to the reader named in formBy. That reader gets the form and an empty body; a
// lookup under another name, or under none, gets the body and no form.
TEST(Store, GivesAFormInPlaceOfTheBodyToItsReaderAlone) {
    TemporaryFolder folder;
    const std::string body = "{\"DOI\":\"10.1000/a\"}";
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    Store::WorkRecord kept = found(body, someTime);
    // The length is given because the text holds a NUL: 4 letters, the NUL and 3 letters make 8
    // bytes. Without it the string would end after "form".
    kept.form = std::string("form\0one", 8);
    kept.formBy = "build-1";
    // Written with a capital A and looked up with a small one, so a form follows the same rule for
    // letter case as its work.
    store->putWork("10.1000/A", kept);
    struct Case {
        const char* what;
        const char* formBy;
        const char* form;  // nullptr: the body, without a form
    };
    const Case before[] = {
        {"its reader", "build-1", "form\0one"},
        {"another reader", "build-2", nullptr},
        {"no reader", "", nullptr},
    };
    // The size comes in separately because a const char* cannot tell how long a text with a NUL
    // inside is. "form two" is 8 bytes long as well, so both tables pass 8.
    auto check = [&](const Case& c, std::size_t formSize) {
        std::optional<Store::WorkRecord> record = store->findWork("10.1000/a", someTime, c.formBy);
        ASSERT_TRUE(record.has_value()) << c.what;
        EXPECT_TRUE(record->found) << c.what;
        EXPECT_EQ(record->registry, "crossref") << c.what;
        EXPECT_EQ(record->fetchedAt, someTime) << c.what;
        if (c.form != nullptr) {
            EXPECT_EQ(record->form, std::string(c.form, formSize)) << c.what;
            EXPECT_EQ(record->formBy, c.formBy) << c.what;
            // Reader and form matched, so the body is not handed over along with the form.
            EXPECT_EQ(record->body, "") << c.what;
        } else {
            EXPECT_EQ(record->body, body) << c.what;
            EXPECT_EQ(record->form, "") << c.what;
            EXPECT_EQ(record->formBy, "") << c.what;
        }
    };
    for (const Case& c : before) check(c, 8);
    // Another reader's form takes the place of the first.
    store->putWorkForm("10.1000/a", "build-2", "form two");
    const Case after[] = {
        {"the first reader", "build-1", nullptr},
        {"the new reader", "build-2", "form two"},
    };
    for (const Case& c : after) check(c, 8);
    // No record, no form.
    store->putWorkForm("10.1000/none", "build-2", "form");
    EXPECT_FALSE(store->findWork("10.1000/none", someTime, "build-2").has_value());
    // A stale record gives neither.
    EXPECT_FALSE(store->findWork("10.1000/a", someTime + 31 * day, "build-2").has_value());
    EXPECT_FALSE(store->failed()) << store->failure();
}

// A form is an extra beside the body, so a damaged one costs less than a damaged body: the record
// stays, and its own reader is given the body.
TEST(Store, AFormThatNoLongerMatchesItsChecksumGivesTheBody) {
    TemporaryFolder folder;
    const std::string body = "{\"DOI\":\"10.1000/a\"}";
    {
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr);
        Store::WorkRecord kept = found(body, someTime);
        kept.form = "a form of the record";
        kept.formBy = "build-1";
        store->putWork("10.1000/a", kept);
    }
    {
        Result<std::unique_ptr<Database>> raw = Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
        ASSERT_TRUE(raw.ok());
        // Changes the last letter to a capital and keeps the length. The cast stores it as a blob,
        // so the bytes are the only thing that differs.
        ASSERT_TRUE((*raw)->execute("UPDATE works SET form = CAST('a form of the recorD' AS BLOB)").ok());
        ASSERT_EQ((*raw)->changes(), 1);
    }
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    std::optional<Store::WorkRecord> record = store->findWork("10.1000/a", someTime, "build-1");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->body, body);
    EXPECT_EQ(record->form, "");
    EXPECT_EQ(record->formBy, "");
}

// Reads share a transaction: a write ends it, so that writing after
// another store's write never meets a snapshot older than that write, and
// what the other store wrote is then seen.
TEST(Store, WritesAfterReadsWhileAnotherStoreWrites) {
    TemporaryFolder folder;
    // Two stores on one file are two connections, each with its own view of the database.
    auto first = openStore(folder.path);
    auto second = openStore(folder.path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 20; ++i) {
        const std::string mine = "10.1000/first." + std::to_string(i);
        const std::string theirs = "10.1000/second." + std::to_string(i);
        // These two lookups leave the first store reading from a snapshot, which the second
        // store's write below makes old. SQLite refuses at once to turn an old snapshot into a
        // write, whatever the busy timeout, so the order of these calls is what the test is about.
        EXPECT_FALSE(first->findWork(mine, someTime).has_value());
        EXPECT_FALSE(first->registryOfPrefix("10." + std::to_string(i)).has_value());
        second->putWork(theirs, found("{}", someTime));
        first->putWork(mine, found("{}", someTime));
        first->putRegistryOfPrefix("10." + std::to_string(i), "crossref");
        ASSERT_FALSE(first->failed()) << first->failure();
        EXPECT_TRUE(first->findWork(mine, someTime).has_value()) << i;
        // Written by the other store after the first one had begun to read. Seeing it shows that
        // the earlier snapshot was let go.
        EXPECT_TRUE(first->findWork(theirs, someTime).has_value()) << i;
    }
    EXPECT_FALSE(second->failed()) << second->failure();
}

// Each opening sets the store's clock further on: day 0, 2, 20 and 31. The lookups of works stay
// at someTime, when the records were fresh, so a missing work was pruned and not just judged
// stale.
TEST(Store, PrunesWhatIsPastItsKeepingTimeOnOpening) {
    TemporaryFolder folder;
    {
        auto store = openStore(folder.path, at(someTime));
        ASSERT_NE(store, nullptr);
        store->putWork("10.1/found", found("{}", someTime));
        store->putWork("10.1/not-found", notFound(someTime));
        store->putRegistryOfPrefix("10.1", "crossref");
        // The two feeds are written at the same time and differ only in what happens to them on
        // day 20.
        store->putFeed("https://a.example/used", {"\"a\"", "", "<rss/>"});
        store->putFeed("https://a.example/unused", {"\"b\"", "", "<rss/>"});
    }
    {
        // Two days on: the "not found" is gone, though a lookup as of its
        // own time would still find it fresh.
        auto store = openStore(folder.path, at(someTime + 2 * day));
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->findWork("10.1/found", someTime).has_value());
        EXPECT_FALSE(store->findWork("10.1/not-found", someTime).has_value());
    }
    {
        // Twenty days on, one feed is asked for again, which notes its use.
        auto store = openStore(folder.path, at(someTime + 20 * day));
        ASSERT_NE(store, nullptr);
        // A feed is kept by its last use and not by when it was written. On day 31 this one was
        // last used 11 days ago, the other 31 days ago, so only the other goes.
        EXPECT_TRUE(store->findFeed("https://a.example/used").has_value());
    }
    auto store = openStore(folder.path, at(someTime + 31 * day));
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->findWork("10.1/found", someTime).has_value());
    // What is known of a prefix ages too, and is past its time after 31 days.
    EXPECT_FALSE(store->registryOfPrefix("10.1").has_value());
    EXPECT_TRUE(store->findFeed("https://a.example/used").has_value());
    EXPECT_FALSE(store->findFeed("https://a.example/unused").has_value());
    EXPECT_FALSE(store->failed());
    // The pruned works took their bodies with them.
    store.reset();
    // A second look beneath the store, as a body whose work is gone cannot be seen through
    // findWork.
    Result<std::unique_ptr<Database>> raw = Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
    ASSERT_TRUE(raw.ok());
    Result<Statement> bodies = (*raw)->prepare("SELECT count(*) FROM work_bodies");
    ASSERT_TRUE(bodies.ok());
    ASSERT_TRUE(*bodies->step());
    EXPECT_EQ(bodies->integer(0), 0);
}

// Sets the umask for the life of the object.
class Umask {
public:
    // umask sets the new mask and returns the old one in the same call, so there is no other way
    // to learn it without a change.
    explicit Umask(mode_t mask) : previous_(umask(mask)) {}
    // The mask belongs to the whole process; a copy would put the old one back while this object
    // still counts on its own.
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { umask(previous_); }

private:
    mode_t previous_;
};

// The modes must not depend on the user's umask. A mask of 0 takes nothing away from modes that
// are too open, and 0277 takes too much: 0700 would come out as 0500 and 0600 as 0400, and the
// owner could no longer write.
TEST(Store, MakesItsFolderAndFilesPrivate) {
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(0277)}) {
        // Made before the mask is changed and removed after it is put back, as locals are
        // destroyed in reverse order.
        TemporaryFolder base;
        // Two levels that do not exist yet, so the folder in between has to be made private as
        // well.
        const std::string folder = base.path + "/cache/feedbib";
        Umask umaskForTheTest(mask);
        auto store = openStore(folder);
        ASSERT_NE(store, nullptr);
        // A write, with the store still open, so that the -wal and -shm files are there to be
        // looked at; SQLite removes them when the last connection closes.
        store->putWork("10.1/x", found("{}", someTime));
        EXPECT_EQ(modeOf(base.path + "/cache"), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(folder), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(folder + "/feedbib.sqlite3"), 0600u) << "umask " << mask;
        // The files of the open WAL take the database's mode.
        EXPECT_EQ(modeOf(folder + "/feedbib.sqlite3-wal"), 0600u) << "umask " << mask;
        EXPECT_EQ(modeOf(folder + "/feedbib.sqlite3-shm"), 0600u) << "umask " << mask;
    }
}

TEST(Store, LeavesTheModeOfAFolderThatIsThere) {
    TemporaryFolder folder;
    // More open than the 0700 of a folder the store makes itself, so a store that tightened it
    // would be noticed.
    ASSERT_EQ(chmod(folder.path.c_str(), 0750), 0);
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(modeOf(folder.path), 0750u);
}

// A file with another version number is not converted: its tables are dropped and made anew,
// whether the number is lower or higher. A cache can be filled again, so losing its records does
// no lasting harm.
TEST(Store, MakesAnotherVersionsStoreAnew) {
    struct Case {
        const char* name;
        const char* change;  // run on a store of this version, with a work kept
    };
    // The numbers 0 and 99 must both differ from schemaVersion. The last row puts a table with the
    // right name but the wrong columns in place, and adds one whose name holds a space and a
    // quote, which dropping it has to quote correctly.
    const Case cases[] = {
        {"older", "PRAGMA user_version = 0"},
        {"newer", "PRAGMA user_version = 99"},
        {"foreign tables", "DROP TABLE works; CREATE TABLE works(x, y); CREATE TABLE \"odd \"\"name\"(z);"
                           " PRAGMA user_version = 0"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        {
            auto store = openStore(folder.path);
            ASSERT_NE(store, nullptr);
            store->putWork("10.1/kept", found("{}", someTime));
        }
        {
            Result<std::unique_ptr<Database>> database =
                Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
            ASSERT_TRUE(database.ok());
            ASSERT_TRUE((*database)->execute(c.change).ok()) << c.name;
        }
        auto store = openStore(folder.path);
        ASSERT_NE(store, nullptr) << c.name;
        EXPECT_FALSE(store->findWork("10.1/kept", someTime).has_value()) << c.name;
        // Needs the right columns, so it fails if the foreign works table was left in place.
        store->putWork("10.1/new", found("{\"n\":1}", someTime));
        EXPECT_TRUE(store->findWork("10.1/new", someTime).has_value()) << c.name;
        EXPECT_FALSE(store->failed()) << c.name;
        // Closed so that the version is read from the file with no store at work on it.
        store.reset();

        Result<std::unique_ptr<Database>> database =
            Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(1000));
        ASSERT_TRUE(database.ok());
        Result<Statement> version = (*database)->prepare("PRAGMA user_version");
        ASSERT_TRUE(version.ok());
        ASSERT_TRUE(version->step().ok());
        // The new tables must be stamped with the current version, or the next opening would throw
        // them away again.
        EXPECT_EQ(version->integer(0), schemaVersion) << c.name;
    }
}

TEST(Store, RefusesADamagedFile) {
    TemporaryFolder made;
    {
        auto store = openStore(made.path);
        ASSERT_NE(store, nullptr);
        store->putWork("10.1/x", found("{}", someTime));
    }
    // The only store on the file is closed, so SQLite has folded the write-ahead log into it and
    // the file is complete by itself.
    const std::string good = readFile(made.path + "/feedbib.sqlite3");
    // The loop below writes up to byte 4095, so the file has to be longer than that.
    ASSERT_GT(good.size(), 4096u);
    std::string damagedSchema = good;
    // The first 100 bytes are SQLite's file header. They are left alone so that the file still
    // passes for a database, and the damage shows only when the schema behind them is read. That
    // is what parts the third message from the first two.
    for (std::size_t i = 100; i < 4096; ++i) damagedSchema[i] = static_cast<char>(0xA5);

    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"text", std::string(5000, 'g'), "it is not an SQLite database"},
        {"a page of zeros", std::string(4096, '\0') + "x", "it is not an SQLite database"},
        {"the schema page overwritten", damagedSchema, "it is damaged"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeFile(folder.path + "/feedbib.sqlite3", c.bytes);
        // Calls Store::open directly, since openStore would count the expected refusal as a failed
        // test.
        Result<std::unique_ptr<Store>> store = Store::open(folder.path);
        ASSERT_FALSE(store.ok()) << c.name;
        EXPECT_EQ(store.message(), c.message) << c.name;
        // The file is left as it was, for the user to look at.
        EXPECT_EQ(readFile(folder.path + "/feedbib.sqlite3"), c.bytes) << c.name;
    }
}

TEST(Store, RefusesAFolderThatCannotBeMade) {
    TemporaryFolder base;
    // A plain file where a folder is wanted: nothing can be made below it, and it cannot serve as
    // the folder itself.
    writeFile(base.path + "/plain-file", "not a folder");
    struct Case {
        std::string folder;
        std::string message;
    };
    // The first row has to make a folder and fails with the system's own error text; the second
    // finds something there that is not a folder. An empty path is refused with a message of its
    // own.
    const Case cases[] = {
        {base.path + "/plain-file/feedbib", "the folder " + base.path + "/plain-file/feedbib cannot be made: Not a directory"},
        {base.path + "/plain-file", base.path + "/plain-file is not a folder"},
        {"", "no folder was given"},
    };
    for (const Case& c : cases) {
        Result<std::unique_ptr<Store>> store = Store::open(c.folder);
        ASSERT_FALSE(store.ok()) << c.folder;
        EXPECT_EQ(store.message(), c.message);
    }
}

// Runs `check` in a child process that cannot write where its owner
// cannot: as root, the child becomes nobody (65534) first. Gives the
// child's exit status, or -1 when it could not be run so.
template <typename Check>
int runUnprivileged(Check check) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The group goes first, because a process that has given up root may no longer change its
        // group. Status 100 is kept for this step, so the caller can tell it from a result of
        // check.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        // _exit ends the child without running destructors. Otherwise its copy of the test's
        // TemporaryFolder could remove the folder the parent is still using.
        _exit(check());
    }
    int status = 0;
    // A child ended by a signal has no exit status, so it too gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(Store, RefusesAFolderItCannotWrite) {
    TemporaryFolder base;
    // File modes do not hold root back, so under root the check has to run as another user.
    bool root = geteuid() == 0;
    // Nobody must reach the folders when the child runs as nobody.
    ASSERT_EQ(chmod(base.path.c_str(), 0755), 0);
    const std::string empty = base.path + "/empty";
    const std::string withStore = base.path + "/with-store";
    const std::string readOnlyFile = base.path + "/read-only-file";
    // The folders are made and filled while they can still be written; the modes that take this
    // away are set after the loop.
    for (const std::string& folder : {empty, withStore, readOnlyFile}) {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        if (folder != empty) {
            auto store = openStore(folder);
            ASSERT_NE(store, nullptr);
        }
        if (root) {
            // The child has to own the folder and the file, so that it is turned away by the
            // owner's bits of the modes set below and not for being a stranger.
            ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
            if (folder != empty) {
                ASSERT_EQ(chown((folder + "/feedbib.sqlite3").c_str(), 65534, 65534), 0);
            }
        }
    }
    // Without write permission on the folder no file can be created in it. In the second folder
    // the database itself may be written, but WAL mode keeps further files beside it; in the third
    // only the file is closed to writing.
    ASSERT_EQ(chmod(empty.c_str(), 0500), 0);
    ASSERT_EQ(chmod(withStore.c_str(), 0500), 0);
    ASSERT_EQ(chmod((readOnlyFile + "/feedbib.sqlite3").c_str(), 0400), 0);

    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        {empty, "it cannot be created: Permission denied"},
        {withStore, "its folder cannot be written"},
        {readOnlyFile, "it cannot be written: Permission denied"},
    };
    for (const Case& c : cases) {
        // A failed assertion in the child would not reach the parent's results, so the child
        // answers with its exit status: 0 for the expected refusal, 1 when the store opened, 2 for
        // another message, which it prints itself.
        int status = runUnprivileged([&] {
            Result<std::unique_ptr<Store>> store = Store::open(c.folder);
            if (store.ok()) return 1;
            if (store.message() != c.message) {
                fprintf(stderr, "message: %s\n", store.message().c_str());
                return 2;
            }
            return 0;
        });
        if (status == 100 || status == -1) GTEST_SKIP() << "no unprivileged user to run as";
        EXPECT_EQ(status, 0) << c.folder << (status == 1 ? ": opened" : ": another message");
    }
}

TEST(Store, GivesUpALockHeldPastTheBusyTimeout) {
    TemporaryFolder folder;
    Store::Settings settings;
    // Short, because the test waits it out twice: once in opening and once in writing.
    settings.busyTimeout = std::chrono::milliseconds(200);
    auto store = openStore(folder.path, settings);
    ASSERT_NE(store, nullptr);
    store->putWork("10.1/before", found("{}", someTime));

    // With a timeout of 0 this connection does not wait for locks itself. It plays the other run.
    Result<std::unique_ptr<Database>> other =
        Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(0));
    ASSERT_TRUE(other.ok());
    // Holds the write lock until the COMMIT further down. The table it empties has no part in the
    // checks.
    ASSERT_TRUE((*other)->execute("BEGIN EXCLUSIVE; DELETE FROM prefixes;").ok());

    // Opening waits, then gives up.
    Result<std::unique_ptr<Store>> second = Store::open(folder.path, settings);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.message(), "another run held it locked for more than 200 ms");

    // Reading still works beside a writer in WAL mode; writing gives up
    // and turns the store off.
    EXPECT_TRUE(store->findWork("10.1/before", someTime).has_value());
    store->putWork("10.1/during", found("{}", someTime));
    // putWork returns nothing, so a write that was given up shows only in failed() and failure().
    EXPECT_TRUE(store->failed());
    EXPECT_EQ(store->failure(), "another run held it locked for more than 200 ms");

    ASSERT_TRUE((*other)->execute("COMMIT").ok());
    // Off for good, though the lock is gone.
    EXPECT_FALSE(store->findWork("10.1/before", someTime).has_value());
    store->putWork("10.1/after", found("{}", someTime));
    store.reset();
    // Being off belongs to the store object and not to the file, so a new store works at once.
    auto reopened = openStore(folder.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->findWork("10.1/before", someTime).has_value());
    // A write that was given up is not kept back for later: neither this one nor the one after it
    // reached the file.
    EXPECT_FALSE(reopened->findWork("10.1/during", someTime).has_value());
    EXPECT_FALSE(reopened->findWork("10.1/after", someTime).has_value());
}

TEST(Store, WaitsForALockHeldBriefly) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    Result<std::unique_ptr<Database>> other =
        Database::open(folder.path + "/feedbib.sqlite3", std::chrono::milliseconds(0));
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE((*other)->execute("BEGIN EXCLUSIVE; DELETE FROM prefixes;").ok());
    // The other run lets go a little later, well within the busy timeout.
    std::thread release([&] {
        // Long enough for the main thread to run into the lock. The main thread leaves this
        // connection alone until it has joined, so the two never use it at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE((*other)->execute("COMMIT").ok());
    });
    // Blocks here until the other thread commits, and must then succeed without turning the store
    // off.
    store->putWork("10.1/waited", found("{}", someTime));
    Result<std::unique_ptr<Store>> second = Store::open(folder.path);
    // Joined before the checks, and before the connection that the thread uses by reference goes
    // away.
    release.join();
    EXPECT_FALSE(store->failed()) << store->failure();
    EXPECT_TRUE(store->findWork("10.1/waited", someTime).has_value());
    EXPECT_TRUE(second.ok()) << (second.ok() ? "" : second.message());
}

// Limits the size of the files this process writes, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG; both are put
// back at the end of the object's life.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // If the old limit cannot be read, nothing is changed and set_ stays false, so the
        // destructor has nothing to undo.
        if (getrlimit(RLIMIT_FSIZE, &previous_) != 0) return;
        // Ignored before the limit is set, because the default action of SIGXFSZ ends the process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        // Only the soft limit is lowered. With the hard limit as it was, the process may raise the
        // soft one again without privileges.
        small.rlim_cur = bytes;
        set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
        if (!set_) std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        if (!set_) return;
        // The limit is lifted before the old handler returns, so that no write can meet the limit
        // with the signal armed.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // False when the limit is not in force; a test must check this, or its large write would
    // simply succeed.
    bool ok() const { return set_; }

private:
    rlimit previous_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool set_ = false;
};

TEST(Store, AWriteThatFailsTurnsTheStoreOff) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    // Written before the limit, so that later calls have something to find if the store were still
    // on.
    store->putWork("10.1/small", found("{}", someTime));
    store->putFeed("https://a.example/feed", {"\"a\"", "", "<rss/>"});
    ASSERT_FALSE(store->failed());
    {
        // No file may grow past 256 KiB: a record of 1 MiB cannot be
        // written, as on a full disk.
        FileSizeLimit limit(256 << 10);
        ASSERT_TRUE(limit.ok());
        // The body alone is 1,048,576 bytes against a limit of 262,144, so it cannot fit into the
        // database or its log.
        store->putWork("10.1/large", found(std::string(1 << 20, 'j'), someTime));
    }
    // The limit is already lifted here. The store stays off all the same, because a failure is
    // final for the object.
    EXPECT_TRUE(store->failed());
    EXPECT_TRUE(store->failure().starts_with("it cannot be read or written")) << store->failure();
    // Every call does nothing from then on.
    EXPECT_FALSE(store->findWork("10.1/small", someTime).has_value());
    EXPECT_FALSE(store->findFeed("https://a.example/feed").has_value());
    EXPECT_FALSE(store->registryOfPrefix("10.1").has_value());
    store->putWork("10.1/later", found("{}", someTime));
    store->putRegistryOfPrefix("10.1", "crossref");
    store->putFeed("https://a.example/later", {"\"b\"", "", "<rss/>"});
    // The calls made while the store was off must leave the reason of the first failure in place.
    EXPECT_TRUE(store->failure().starts_with("it cannot be read or written")) << store->failure();
    store.reset();

    // What was written before is still there for the next run; nothing
    // after.
    auto reopened = openStore(folder.path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->findWork("10.1/small", someTime).has_value());
    EXPECT_TRUE(reopened->findFeed("https://a.example/feed").has_value());
    // The failed write must leave nothing behind, not even a work without its body.
    EXPECT_FALSE(reopened->findWork("10.1/large", someTime).has_value());
    EXPECT_FALSE(reopened->findWork("10.1/later", someTime).has_value());
    EXPECT_FALSE(reopened->registryOfPrefix("10.1").has_value());
    EXPECT_FALSE(reopened->findFeed("https://a.example/later").has_value());
}

// The DOI of record `i` written by writer `writer`.
std::string doiOf(int writer, int i) { return "10.5555/Writer" + std::to_string(writer) + "." + std::to_string(i); }

// Writes `count` works, a prefix and a feed for `writer`, reading each
// back and reading what the other writers have written so far; true when
// every read saw what it should and the store never failed.
bool writeAndRead(Store& store, int writer, int count, int writers) {
    // Gathered in a flag and returned, because this also runs in child processes, where an
    // assertion would not reach the parent. Writing goes on after a mismatch, so the other writers
    // still meet the full load.
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        store.putWork(doiOf(writer, i), found("{\"i\":" + std::to_string(i) + "}", someTime));
        std::optional<Store::WorkRecord> mine = store.findWork(doiOf(writer, i), someTime);
        // The body holds i, so a record mixed up with another one would not pass.
        ok = ok && mine.has_value() && mine->body == "{\"i\":" + std::to_string(i) + "}";
        (void)store.findWork(doiOf((writer + 1) % writers, i), someTime);
        // Every tenth round also replaces the writer's one feed with a body of 256 KiB plus i
        // bytes, so that long writes fall among the short ones. The number serves as its ETag,
        // without which the feed would not be kept.
        if (i % 10 == 0) {
            std::string url = "https://w" + std::to_string(writer) + ".example/feed";
            store.putFeed(url, {"\"" + std::to_string(i) + "\"", "", std::string((256 << 10) + i, 'f')});
            ok = ok && store.findFeed(url).has_value();
            store.putRegistryOfPrefix("10." + std::to_string(writer), "crossref");
        }
    }
    return ok && !store.failed();
}

// Opens a store of its own once the writers are done, so it sees only what reached the file.
// Missing records are counted rather than reported one by one, as there may be hundreds.
void expectAllWritten(const std::string& folder, int writers, int count) {
    auto store = openStore(folder);
    ASSERT_NE(store, nullptr);
    int missing = 0;
    for (int writer = 0; writer < writers; ++writer)
        for (int i = 0; i < count; ++i)
            if (!store->findWork(doiOf(writer, i), someTime).has_value()) ++missing;
    EXPECT_EQ(missing, 0);
}

// Six threads share one store object and so one failure state. The calls have to keep out of each
// other's way inside the store.
TEST(Store, OneStoreServesSeveralThreads) {
    TemporaryFolder folder;
    auto store = openStore(folder.path);
    ASSERT_NE(store, nullptr);
    constexpr int writers = 6, count = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // Each thread takes its own copy of writer, as the loop goes on changing the variable while
    // the threads run.
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            if (!writeAndRead(*store, writer, count, writers)) ++failures;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_FALSE(store->failed()) << store->failure();
    // Closed first, so that the 6 * 150 = 900 works are looked up by a fresh store.
    store.reset();
    expectAllWritten(folder.path, writers, count);
}

TEST(Store, TwoStoresOnOneFileWriteAtOnce) {
    TemporaryFolder folder;
    constexpr int writers = 2, count = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            // Opened inside the thread, so that the threads may meet while the file is being made
            // as well as while it is written. Each has its own store, so only the locks on the
            // file keep them apart.
            Result<std::unique_ptr<Store>> store = Store::open(folder.path);
            if (!store || !writeAndRead(**store, writer, count, writers)) ++failures;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    expectAllWritten(folder.path, writers, count);
}

TEST(Store, TwoProcessesShareANewStore) {
    // Each round starts from no file at all, so that both processes make
    // the file, switch it to WAL and make the tables at the same moment.
    for (int round = 0; round < 5; ++round) {
        TemporaryFolder base;
        const std::string folder = base.path + "/feedbib";
        constexpr int writers = 3, count = 100;
        // A starting gate: the children wait on the reading end, and nothing is ever written to
        // it.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::vector<pid_t> children;
        for (int writer = 0; writer < writers; ++writer) {
            // Forked before any store is open in this round, since an SQLite connection must not
            // be carried across a fork.
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Every child starts when the parent closes the pipe.
                close(ready[1]);
                // The read returns only when no process holds the writing end any more. That is
                // why the child has just closed its own copy: with it open, the child would wait
                // for itself.
                char byte;
                (void)!read(ready[0], &byte, 1);
                Result<std::unique_ptr<Store>> store = Store::open(folder);
                if (!store) {
                    fprintf(stderr, "child %d: %s\n", writer, store.message().c_str());
                    _exit(1);
                }
                bool ok = writeAndRead(**store, writer, count, writers);
                if (!ok && (*store)->failed()) fprintf(stderr, "child %d: %s\n", writer, (*store)->failure().c_str());
                // Leaves without destructors, as the child's copy of base would otherwise delete
                // the folder while the others still write to it.
                _exit(ok ? 0 : 2);
            }
            children.push_back(child);
        }
        close(ready[0]);
        // Opens the gate, once all the children have been forked.
        close(ready[1]);
        for (pid_t child : children) {
            int status = 0;
            // All children must have ended before the records are counted and base removes the
            // folder.
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
        expectAllWritten(folder, writers, count);
    }
}

}  // namespace
}  // namespace feedbib::store
