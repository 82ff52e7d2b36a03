// Conditional requests in citation mode: a feed kept with its ETag or
// Last-Modified in the cache is asked for only if it changed, and a 304
// gives the kept body, so that the output is what a full download gives;
// a 200 replaces the kept body. The default mode keeps nothing and never
// asks conditionally. The server runs on a loopback address of its own.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include "gzip_support.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The date that goes with version "one". Both the server and the expected If-Modified-Since of the
// tests use this constant, because the match below compares the header as text and parses no date.
const std::string lastModified = "Tue, 05 Mar 2024 06:00:00 GMT";

// Each path answers with a version of its feed that the test sets, and
// the validators that go with it; it notes what each request asked.
class ValidatingServer : public FeedTest {
protected:
    // One request as the server saw it, with the status it was answered with. A header that was
    // not sent reads as an empty string, so "" in a test means that the request was not
    // conditional.
    struct Asked {
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        int status;
    };

    // The handler runs on the server's threads, so it holds the mutex for as long as it reads
    // versions and writes requests. The versions themselves are filled after the start, which
    // relies on no request coming before a test body runs feedbib.
    void SetUp() override {
        // ETag only, Last-Modified only, both, neither; and a gzip body.
        server.server.Get(
            R"(/(etag|modified|both|neither|gzip)\.xml)", [this](const httplib::Request& req, httplib::Response& res) {
                // The captured name without slash and suffix, "etag" for /etag.xml, is the key
                // into versions and requests.
                const std::string path = req.matches[1].str();
                std::lock_guard lock(mutex);
                const std::string version = versions[path];
                // The quotes belong to the value, as in "both-one" with its quotes. The client has
                // to send them back unchanged, or the comparison below fails.
                const std::string etag = "\"" + path + "-" + version + "\"";
                // A version other than "one" gets the next day's date, so a single setVersion
                // changes both validators.
                const std::string modified = version == "one" ? lastModified : "Wed, 06 Mar 2024 06:00:00 GMT";
                const bool sendsEtag = path != "modified" && path != "neither";
                const bool sendsModified = path == "modified" || path == "both";
                Asked asked{req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since"), 200};
                // Where a path has an ETag, the ETag alone decides: for "both" the date is noted
                // but does not count. The date decides for "modified". For "neither" both flags
                // are false, so it gets 200 each time.
                const bool unchanged = (sendsEtag && asked.ifNoneMatch == etag) ||
                                       (!sendsEtag && sendsModified && asked.ifModifiedSince == modified);
                if (sendsEtag) res.set_header("ETag", etag);
                if (sendsModified) res.set_header("Last-Modified", modified);
                if (unchanged) {
                    // No content is set here, so the text of a run that got 304 can come only from
                    // what was kept.
                    asked.status = res.status = 304;
                } else if (path == "gzip") {
                    res.set_header("Content-Encoding", "gzip");
                    res.set_content(gzipCompressed(oneItemJournalFeed(path + " " + version)), "application/rss+xml");
                } else {
                    res.set_content(oneItemJournalFeed(path + " " + version), "application/rss+xml");
                }
                // Noted last, so that the entry holds the final status, 304 included.
                requests[path].push_back(asked);
            });
        server.start("127.0.0.2");
        for (const std::string path : {"etag", "modified", "both", "neither", "gzip"}) versions[path] = "one";
    }

    // Returns a copy made under the lock, which the test can read without holding it. A path that
    // was not requested gives an empty list.
    std::vector<Asked> asked(const std::string& path) {
        std::lock_guard lock(mutex);
        return requests[path];
    }
    void setVersion(const std::string& path, const std::string& version) {
        std::lock_guard lock(mutex);
        versions[path] = version;
    }

    TestServer server;
    std::mutex mutex;
    std::map<std::string, std::string> versions;
    std::map<std::string, std::vector<Asked>> requests;
    std::string cache = dir + "/cache";
};

TEST_F(ValidatingServer, AKeptFeedIsAskedForOnlyIfItChanged) {
    struct Case {
        std::string path;
        std::string ifNoneMatch;      // the second request's
        std::string ifModifiedSince;  // the same
        int secondStatus;
    };
    // Each path has its own URL, so the cases can share one cache folder without meeting each
    // other's entries.
    const std::vector<Case> cases = {
        {"etag", "\"etag-one\"", "", 304},           {"modified", "", lastModified, 304},
        {"both", "\"both-one\"", lastModified, 304}, {"neither", "", "", 200},
        {"gzip", "\"gzip-one\"", "", 304},
    };
    for (const Case& c : cases) {
        const std::string url = server.url("/" + c.path + ".xml");
        RunResult first = runFeedbib({"--cite", "--cache", cache, url});
        RunResult second = runFeedbib({"--cite", "--cache", cache, url});
        EXPECT_EQ(first.status, 0) << c.path;
        EXPECT_EQ(first.err, "") << c.path;
        EXPECT_NE(first.out.find("title = {On " + c.path + " one}"), std::string::npos) << c.path << first.out;
        EXPECT_EQ(second.out, first.out) << c.path;
        EXPECT_EQ(second.err, "") << c.path;
        EXPECT_EQ(second.status, 0) << c.path;
        const std::vector<Asked> seen = asked(c.path);
        // Fatal on purpose: the lines below index the first two requests.
        ASSERT_EQ(seen.size(), 2u) << c.path;
        EXPECT_EQ(seen[0].ifNoneMatch, "") << c.path;
        EXPECT_EQ(seen[0].ifModifiedSince, "") << c.path;
        EXPECT_EQ(seen[1].ifNoneMatch, c.ifNoneMatch) << c.path;
        EXPECT_EQ(seen[1].ifModifiedSince, c.ifModifiedSince) << c.path;
        EXPECT_EQ(seen[1].status, c.secondStatus) << c.path;
    }
}

// The second request still carries the validators of version "one" and gets 200. The third must
// carry those of "two", which shows that the validators were replaced together with the body.
TEST_F(ValidatingServer, ANewBodyReplacesTheKeptOne) {
    const std::string url = server.url("/both.xml");
    RunResult first = runFeedbib({"--cite", "--cache=" + cache, url});
    setVersion("both", "two");
    RunResult changed = runFeedbib({"--cite", "--cache=" + cache, url});
    RunResult again = runFeedbib({"--cite", "--cache=" + cache, url});
    EXPECT_NE(first.out.find("title = {On both one}"), std::string::npos) << first.out;
    EXPECT_NE(changed.out.find("title = {On both two}"), std::string::npos) << changed.out;
    EXPECT_EQ(again.out, changed.out);
    const std::vector<Asked> seen = asked("both");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].status, 200);
    EXPECT_EQ(seen[2].ifNoneMatch, "\"both-two\"");
    EXPECT_EQ(seen[2].ifModifiedSince, "Wed, 06 Mar 2024 06:00:00 GMT");
    EXPECT_EQ(seen[2].status, 304);
}

TEST_F(ValidatingServer, TheDefaultModeAndNoCacheAskForEveryFeedWhole) {
    const std::string url = server.url("/etag.xml");
    RunOptions home;
    // Without --cache the store goes to the feedbib folder below this one, as the check for the
    // file shows.
    home.environment = {"XDG_CACHE_HOME=" + cache};
    // The default place, then the default mode and --no-cache with a cache
    // that holds the feed.
    RunResult cited = runFeedbib({"--cite", url}, home);
    EXPECT_EQ(cited.status, 0);
    EXPECT_TRUE(std::filesystem::exists(cache + "/feedbib/feedbib.sqlite3"));
    RunResult plain = runFeedbib({url}, home);
    RunResult plainAgain = runFeedbib({url}, home);
    RunResult uncached = runFeedbib({"--cite", "--no-cache", url}, home);
    EXPECT_EQ(plain.out, plainAgain.out);
    EXPECT_EQ(plain.status, 0);
    // The version stays "one" throughout, so a full download must give the same text as the first
    // cited run.
    EXPECT_EQ(uncached.out, cited.out);
    const std::vector<Asked> seen = asked("etag");
    ASSERT_EQ(seen.size(), 4u);
    for (const Asked& one : seen) {
        EXPECT_EQ(one.ifNoneMatch, "");
        EXPECT_EQ(one.status, 200);
    }
    // The cache needs citation mode.
    RunResult refused = runFeedbib({"--cache", cache, url});
    EXPECT_EQ(refused.err, "feedbib: --cache needs --cite (see --help)\n");
    EXPECT_EQ(refused.status, 2);
}

TEST_F(ValidatingServer, ACacheThatCannotBeUsedCostsOnlyTime) {
    // feedbib has not run yet, so the folder has to be made before the file can be placed in it.
    mkdir(cache.c_str(), 0700);
    writeFile(cache + "/feedbib.sqlite3", std::string(4096, 'x'));
    const std::string url = server.url("/etag.xml");
    RunResult damaged = runFeedbib({"--cite", "--cache", cache, url});
    EXPECT_NE(damaged.out.find("title = {On etag one}"), std::string::npos);
    EXPECT_EQ(damaged.status, 0);
    // A match at position 0 means that the message starts with this text; the reason after the
    // colon is left open.
    EXPECT_EQ(damaged.err.rfind("feedbib: the cache " + cache + "/feedbib.sqlite3 is not used: ", 0), 0u)
        << damaged.err;
    // One line break means one warning and nothing after it.
    EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 1);
}

}  // namespace

// A cache that another user owns or may write is refused, as ssh refuses
// such a folder: one warning, every feed loaded whole, nothing kept. As
// root the foreign owner is nobody; the binary also runs as nobody beside
// root's cache. Links above the cache's folder, and the folder itself as
// a link, are followed; the database's own files must not be links.
TEST_F(ValidatingServer, ACacheThatAnotherUserCouldPlantIsRefused) {
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);  // so that nobody reaches the folders
    const std::string url = server.url("/etag.xml");
    // Makes a cache at `folder` that holds the feed, as a first run does.
    auto filled = [&](const std::string& folder) {
        RunResult made = runFeedbib({"--cite", "--cache", folder, url});
        EXPECT_EQ(made.err, "") << folder;
        return folder + "/feedbib.sqlite3";
    };
    const std::string elsewhere = dir + "/elsewhere";
    const std::string elsewhereFile = filled(elsewhere);
    struct Case {
        std::string name;
        std::function<std::string(const std::string&)> make;  // gives the folder to use, or "" to skip
        std::function<std::string(const std::string&)> why;   // of the folder given; "" for a cache that is used
        int userId = -1;
    };
    const std::vector<Case> cases = {
        {"folder of another user",
         [&](const std::string& f) {
             filled(f);
             return root && chown(f.c_str(), 65534, 65534) == 0 ? f : "";
         },
         [](const std::string& f) { return "the folder " + f + " belongs to another user"; }},
        {"folder everyone may write",
         [&](const std::string& f) {
             filled(f);
             chmod(f.c_str(), 0777);
             return f;
         },
         [](const std::string& f) { return "the folder " + f + " can be written by its group or by other users"; }},
        {"folder its group may write",
         [&](const std::string& f) {
             filled(f);
             chmod(f.c_str(), 0770);
             return f;
         },
         [](const std::string& f) { return "the folder " + f + " can be written by its group or by other users"; }},
        {"database of another user, mode 0666",
         [&](const std::string& f) {
             const std::string file = filled(f);
             chmod(file.c_str(), 0666);
             return root && chown(file.c_str(), 65534, 65534) == 0 ? f : "";
         },
         [](const std::string&) { return std::string("it belongs to another user"); }},
        {"database everyone may write",
         [&](const std::string& f) {
             chmod(filled(f).c_str(), 0666);
             return f;
         },
         [](const std::string&) { return std::string("it can be written by its group or by other users"); }},
        {"database as a link",
         [&](const std::string& f) {
             mkdir(f.c_str(), 0700);
             symlink(elsewhereFile.c_str(), (f + "/feedbib.sqlite3").c_str());
             return f;
         },
         [](const std::string&) { return std::string("it is a symbolic link"); }},
        {"database as a dangling link",
         [&](const std::string& f) {
             mkdir(f.c_str(), 0700);
             symlink((dir + "/nowhere").c_str(), (f + "/feedbib.sqlite3").c_str());
             return f;
         },
         [](const std::string&) { return std::string("it is a symbolic link"); }},
        {"write-ahead log as a link",
         [&](const std::string& f) {
             filled(f);
             symlink((dir + "/nowhere").c_str(), (f + "/feedbib.sqlite3-wal").c_str());
             return f;
         },
         [](const std::string& f) { return f + "/feedbib.sqlite3-wal is a symbolic link"; }},
        {"root's cache, run as nobody",
         [&](const std::string& f) {
             filled(f);
             chmod(f.c_str(), 0755);
             return root ? f : "";
         },
         [](const std::string& f) { return "the folder " + f + " belongs to another user"; }, 65534},
        {"a folder under a linked folder",
         [&](const std::string& f) {
             mkdir((f + "-real").c_str(), 0700);
             symlink((f + "-real").c_str(), f.c_str());
             filled(f + "/cache");
             return f + "/cache";
         },
         [](const std::string&) { return std::string(); }},
        {"the folder as a link",
         [&](const std::string& f) {
             filled(f + "-real");
             symlink((f + "-real").c_str(), f.c_str());
             return f;
         },
         [](const std::string&) { return std::string(); }},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = c.make(dir + "/case" + std::to_string(++number));
        if (folder.empty()) continue;  // needs root
        const std::size_t before = asked("etag").size();
        RunOptions options;
        options.userId = c.userId;
        RunResult r = runFeedbib({"--cite", "--cache", folder, url}, options);
        EXPECT_NE(r.out.find("title = {On etag one}"), std::string::npos) << c.name << r.out;
        EXPECT_EQ(r.status, 0) << c.name;
        const std::vector<Asked> seen = asked("etag");
        ASSERT_EQ(seen.size(), before + 1) << c.name;
        const std::string why = c.why(folder);
        if (why.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
            EXPECT_EQ(seen.back().status, 304) << c.name;
        } else {
            EXPECT_EQ(r.err, "feedbib: the cache " + folder + "/feedbib.sqlite3 is not used: " + why + "\n") << c.name;
            // Asked for whole: nothing of the refused cache was read.
            EXPECT_EQ(seen.back().ifNoneMatch, "") << c.name;
            EXPECT_EQ(seen.back().status, 200) << c.name;
        }
    }
    // The link's target was left as it was, and no other file was made
    // where the dangling link points.
    EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));
}

// Servers whose answers move or break between runs: a feed that redirects
// to one home and later to another, both of which take the same ETag; a
// body cut short once, close-delimited; a 304 that sends a new
// Last-Modified and no ETag.
class ChangingServer : public FeedTest {
protected:
    struct Asked {
        std::string path;
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        int status;
    };

    void SetUp() override {
        server.server.Get("/moving.xml", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.set_redirect(server.url("/home-" + home + ".xml"), 301);
            requests.push_back({"moving", req.get_header_value("If-None-Match"), "", 301});
        });
        server.server.Get(R"(/home-(a|b)\.xml)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            Asked asked{"home-" + req.matches[1].str(), req.get_header_value("If-None-Match"), "", 200};
            // Both homes take the ETag of either: the shape that served the
            // old home's body from the new one.
            res.set_header("ETag", "\"v1\"");
            if (asked.ifNoneMatch == "\"v1\"")
                asked.status = res.status = 304;
            else
                res.set_content(oneItemJournalFeed("home " + req.matches[1].str()), "application/rss+xml");
            requests.push_back(asked);
        });
        server.server.Get("/cut.xml", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            Asked asked{"cut", req.get_header_value("If-None-Match"), "", 200};
            res.set_header("ETag", "\"cut\"");
            const std::string body = oneItemJournalFeed("cut");
            if (asked.ifNoneMatch == "\"cut\"") {
                asked.status = res.status = 304;
            } else if (cutOnce) {
                cutOnce = false;
                // No length and no chunks: the body ends where the
                // connection closes, here halfway.
                res.set_content_provider("application/rss+xml",
                                         [body](std::size_t, httplib::DataSink& sink) {
                                             sink.write(body.data(), body.size() / 2);
                                             sink.done();
                                             return true;
                                         });
            } else {
                res.set_content(body, "application/rss+xml");
            }
            requests.push_back(asked);
        });
        server.server.Get("/dated.xml", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            Asked asked{"dated", req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since"), 200};
            if (asked.ifNoneMatch == "\"dated\"") {
                // Not modified, with a new date and without the ETag.
                res.set_header("Last-Modified", "Thu, 07 Mar 2024 06:00:00 GMT");
                asked.status = res.status = 304;
            } else {
                res.set_header("ETag", "\"dated\"");
                res.set_header("Last-Modified", lastModified);
                res.set_content(oneItemJournalFeed("dates"), "application/rss+xml");
            }
            requests.push_back(asked);
        });
        // The feed, then a redirect loop, a redirect to a file URL or to
        // the feed's new home, as the test sets it.
        server.server.Get("/flip.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            if (flip == "loop") {
                res.set_redirect(server.url("/flip.xml"), 302);
            } else if (flip == "file") {
                res.set_redirect("file://" + dir + "/secret.xml", 302);
            } else if (flip == "moved") {
                res.set_redirect(server.url("/home-a.xml"), 308);
            } else {
                res.set_header("ETag", "\"flip\"");
                res.set_content(oneItemJournalFeed("flip"), "application/rss+xml");
            }
        });
        server.start("127.0.0.2");
    }

    // The requests since the last call.
    std::vector<Asked> asked() {
        std::lock_guard lock(mutex);
        std::vector<Asked> given(requests.begin() + static_cast<std::ptrdiff_t>(seen), requests.end());
        seen = requests.size();
        return given;
    }
    void moveTo(const std::string& where) {
        std::lock_guard lock(mutex);
        home = where;
    }
    RunResult run(const std::string& path) { return runFeedbib({"--cite", "--cache", cache, server.url(path)}); }

    TestServer server;
    std::mutex mutex;
    std::string home = "a";
    bool cutOnce = true;
    std::string flip = "feed";
    std::vector<Asked> requests;
    std::size_t seen = 0;
    std::string cache = dir + "/cache";
};

TEST_F(ChangingServer, TheValidatorsGoOnlyToTheURLTheKeptBodyCameFrom) {
    struct Step {
        std::string home;  // where /moving.xml redirects
        std::string title;
        // What the home was asked, and how it answered.
        std::string ifNoneMatch;
        int status;
    };
    const Step steps[] = {
        {"a", "On home a", "", 200},
        {"a", "On home a", "\"v1\"", 304},
        // Moved: the new home is asked whole, though it would take the
        // old home's validators.
        {"b", "On home b", "", 200},
        {"b", "On home b", "\"v1\"", 304},
    };
    int number = 0;
    for (const Step& step : steps) {
        ++number;
        moveTo(step.home);
        RunResult r = run("/moving.xml");
        EXPECT_NE(r.out.find("title = {" + step.title + "}"), std::string::npos) << number << r.out;
        EXPECT_EQ(r.err, "") << number;
        EXPECT_EQ(r.status, 0) << number;
        const std::vector<Asked> seen = asked();
        ASSERT_EQ(seen.size(), 2u) << number;
        // The URL given never takes validators that belong to another.
        EXPECT_EQ(seen[0].path, "moving") << number;
        EXPECT_EQ(seen[0].ifNoneMatch, "") << number;
        EXPECT_EQ(seen[1].path, "home-" + step.home) << number;
        EXPECT_EQ(seen[1].ifNoneMatch, step.ifNoneMatch) << number;
        EXPECT_EQ(seen[1].status, step.status) << number;
    }
}

TEST_F(ChangingServer, ABodyCutShortIsNotKept) {
    RunResult cut = run("/cut.xml");
    EXPECT_EQ(cut.out, "");
    EXPECT_NE(cut.err.find("feedbib: " + server.url("/cut.xml") + ": "), std::string::npos) << cut.err;
    EXPECT_EQ(cut.status, 1);
    // Asked for whole again, not on the validators of the broken body.
    RunResult whole = run("/cut.xml");
    RunResult again = run("/cut.xml");
    EXPECT_NE(whole.out.find("title = {On cut}"), std::string::npos) << whole.err;
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(again.out, whole.out);
    EXPECT_EQ(again.err, "");
    const std::vector<Asked> seen = asked();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].ifNoneMatch, "");
    EXPECT_EQ(seen[1].ifNoneMatch, "");
    EXPECT_EQ(seen[1].status, 200);
    EXPECT_EQ(seen[2].ifNoneMatch, "\"cut\"");
    EXPECT_EQ(seen[2].status, 304);
}

TEST_F(ChangingServer, ANotModifiedWithoutAnETagKeepsTheKeptOne) {
    RunResult first = run("/dated.xml");
    RunResult second = run("/dated.xml");
    RunResult third = run("/dated.xml");
    EXPECT_NE(first.out.find("title = {On dates}"), std::string::npos);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(third.out, first.out);
    EXPECT_EQ(third.err, "");
    const std::vector<Asked> seen = asked();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].ifNoneMatch, "\"dated\"");
    EXPECT_EQ(seen[1].ifModifiedSince, lastModified);
    EXPECT_EQ(seen[1].status, 304);
    // The 304's new date is kept beside the ETag it did not send again.
    EXPECT_EQ(seen[2].ifNoneMatch, "\"dated\"");
    EXPECT_EQ(seen[2].ifModifiedSince, "Thu, 07 Mar 2024 06:00:00 GMT");
    EXPECT_EQ(seen[2].status, 304);
}

// A body damaged in the store by one byte is never read: its checksum
// fails, and the feed is asked for whole.
TEST_F(ChangingServer, ABodyDamagedInTheStoreIsNotRead) {
    RunResult first = run("/dated.xml");
    ASSERT_EQ(first.status, 0);
    const std::string file = cache + "/feedbib.sqlite3";
    ASSERT_FALSE(std::filesystem::exists(file + "-wal"));
    std::string bytes = readFile(file);
    // The kept body's link, once in the file.
    const std::string link = "https://journal.example.org/dates";
    const std::size_t at = bytes.find(link);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(link, at + 1), std::string::npos);
    bytes[at + link.size() - 1] = 'z';
    writeFile(file, bytes);
    RunResult second = run("/dated.xml");
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, "");
    const std::vector<Asked> seen = asked();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].ifNoneMatch, "");
    EXPECT_EQ(seen[1].status, 200);
}

// A transfer with kept validators follows its redirects itself: the
// redirects it refuses, and the feed it reaches, are those libcurl's own
// following gives without a cache.
TEST_F(ChangingServer, RedirectsFollowedWithKeptValidatorsEndAsWithout) {
    writeFile(dir + "/secret.xml", oneItemJournalFeed("secret"));
    for (const std::string change : {"loop", "file", "moved"}) {
        {
            std::lock_guard lock(mutex);
            flip = "feed";
        }
        std::filesystem::remove_all(cache);
        RunResult kept = run("/flip.xml");
        ASSERT_EQ(kept.status, 0) << change;
        {
            std::lock_guard lock(mutex);
            flip = change;
        }
        RunResult cached = run("/flip.xml");
        RunResult uncached = runFeedbib({"--cite", "--no-cache", server.url("/flip.xml")});
        EXPECT_EQ(cached.out, uncached.out) << change;
        EXPECT_EQ(cached.err, uncached.err) << change;
        EXPECT_EQ(cached.status, uncached.status) << change;
        EXPECT_EQ(cached.out.find("secret"), std::string::npos) << change;
        RunResult plain = runFeedbib({server.url("/flip.xml")});
        EXPECT_EQ(plain.out.find("secret"), std::string::npos) << change;
    }
    EXPECT_NE(run("/flip.xml").out.find("title = {On home a}"), std::string::npos);
}
