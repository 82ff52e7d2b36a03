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

const std::string lastModified = "Tue, 05 Mar 2024 06:00:00 GMT";

// Each path answers with a version of its feed that the test sets, and
// the validators that go with it; it notes what each request asked.
class ValidatingServer : public FeedTest {
protected:
    struct Asked {
        std::string ifNoneMatch;
        std::string ifModifiedSince;
        int status;
    };

    void SetUp() override {
        // ETag only, Last-Modified only, both, neither; and a gzip body.
        server.server.Get(
            R"(/(etag|modified|both|neither|gzip)\.xml)", [this](const httplib::Request& req, httplib::Response& res) {
                const std::string path = req.matches[1].str();
                std::lock_guard lock(mutex);
                const std::string version = versions[path];
                const std::string etag = "\"" + path + "-" + version + "\"";
                const std::string modified = version == "one" ? lastModified : "Wed, 06 Mar 2024 06:00:00 GMT";
                const bool sendsEtag = path != "modified" && path != "neither";
                const bool sendsModified = path == "modified" || path == "both";
                Asked asked{req.get_header_value("If-None-Match"), req.get_header_value("If-Modified-Since"), 200};
                const bool unchanged = (sendsEtag && asked.ifNoneMatch == etag) ||
                                       (!sendsEtag && sendsModified && asked.ifModifiedSince == modified);
                if (sendsEtag) res.set_header("ETag", etag);
                if (sendsModified) res.set_header("Last-Modified", modified);
                if (unchanged) {
                    asked.status = res.status = 304;
                } else if (path == "gzip") {
                    res.set_header("Content-Encoding", "gzip");
                    res.set_content(gzipCompressed(oneItemJournalFeed(path + " " + version)), "application/rss+xml");
                } else {
                    res.set_content(oneItemJournalFeed(path + " " + version), "application/rss+xml");
                }
                requests[path].push_back(asked);
            });
        server.start("127.0.0.2");
        for (const std::string path : {"etag", "modified", "both", "neither", "gzip"}) versions[path] = "one";
    }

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
        ASSERT_EQ(seen.size(), 2u) << c.path;
        EXPECT_EQ(seen[0].ifNoneMatch, "") << c.path;
        EXPECT_EQ(seen[0].ifModifiedSince, "") << c.path;
        EXPECT_EQ(seen[1].ifNoneMatch, c.ifNoneMatch) << c.path;
        EXPECT_EQ(seen[1].ifModifiedSince, c.ifModifiedSince) << c.path;
        EXPECT_EQ(seen[1].status, c.secondStatus) << c.path;
    }
}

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
    mkdir(cache.c_str(), 0700);
    writeFile(cache + "/feedbib.sqlite3", std::string(4096, 'x'));
    const std::string url = server.url("/etag.xml");
    RunResult damaged = runFeedbib({"--cite", "--cache", cache, url});
    EXPECT_NE(damaged.out.find("title = {On etag one}"), std::string::npos);
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.err.rfind("feedbib: the cache " + cache + "/feedbib.sqlite3 is not used: ", 0), 0u)
        << damaged.err;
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
