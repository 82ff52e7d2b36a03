// Every source is bounded by --max-size (a file, a device, standard input,
// a download once decoded, a --known file), and both readings of a local
// file see the same bytes, or the feed fails. Servers on loopback
// addresses, started by the test.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include "gzip_support.hpp"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/inotify.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// The whole default-mode output for a feed whose one item has a title and nothing else.
std::string itemRecord(const std::string& title) { return "@article{FixMe,\ntitle = {" + title + "}\n}\n\n"; }

// A feed of exactly `size` bytes (at least a hundred or so), padded with
// blanks inside its channel.
std::string feedOfSize(std::size_t size, const std::string& title) {
    const std::string head = "<rss version=\"2.0\"><channel><item><title>" + title + "</title></item>";
    const std::string tail = "</channel></rss>";
    // The subtraction is unsigned, so a size below that of head and tail together would wrap to a
    // huge count. With the title "exact" they take 61 and 16 bytes, which leaves 1048499 blanks
    // for a feed of 1 MiB.
    return head + std::string(size - head.size() - tail.size(), ' ') + tail;
}

bool isEmptyDirectory(const std::string& path) {
    // The directory check comes first because the iterator throws on a missing path. A spool
    // folder that was itself removed therefore counts as a failure, not as empty.
    return std::filesystem::is_directory(path) &&
           std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

class BoundedSources : public FeedTest {
protected:
    void SetUp() override {
        server.server.Get("/endless.xml", [](const httplib::Request&, httplib::Response& res) {
            // The provider is called again with a growing offset and never calls sink.done(), so
            // the body goes on until the client hangs up. After the 28 opening bytes, sixteen
            // blocks of 64 KiB are enough to pass 1 MiB.
            res.set_chunked_content_provider("application/rss+xml", [](std::size_t offset, httplib::DataSink& sink) {
                static const std::string start = "<rss version=\"2.0\"><channel>";
                static const std::string blanks(1 << 16, ' ');
                if (offset == 0) return sink.write(start.data(), start.size());
                return sink.write(blanks.data(), blanks.size());
            });
        });
        server.server.Get("/inflating.xml", [](const httplib::Request&, httplib::Response& res) {
            // Blanks compress to a tiny fraction of their size, so a bound on the bytes received
            // would let this body through. The failure expected for it shows that decoded bytes
            // are what counts.
            static const std::string body = gzipRepeated(" ", std::size_t{4} << 20);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(body, "application/rss+xml");
        });
        server.server.Get("/exact.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(feedOfSize(1 << 20, "exact"), "application/rss+xml");
        });
        server.start("127.0.0.2");
        mkdir(spool.c_str(), 0700);
    }

    TestServer server;
    // This initializer reads dir, so the base class must have set dir by the end of its
    // construction; its SetUp would be too late.
    std::string spool = dir + "/spool";
};

TEST_F(BoundedSources, ASourcePastTheBoundFailsWithAMessageThatNamesIt) {
    // The bound is inclusive: 1048577 bytes fail, and the 1048576 of the next file pass.
    const std::string big = put("big.xml", feedOfSize((1 << 20) + 1, "big"));
    const std::string exact = put("exact.xml", feedOfSize(1 << 20, "exact"));
    struct Case {
        std::string name;
        std::string feed;
        std::string input;  // standard input
        std::string shown;  // the name in the records
        // Empty where the source is expected to load.
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"a file one byte past", big, "", big, big + " is larger than 1M (--max-size)"},
        {"a file at the bound", exact, "", exact, ""},
        {"standard input", "-", feedOfSize((1 << 20) + 100, "input"), "-",
         "standard input is larger than 1M (--max-size)"},
        {"standard input at the bound", "-", feedOfSize(1 << 20, "exact"), "-", ""},
        {"a device that never ends", "/dev/zero", "", "/dev/zero", "/dev/zero is larger than 1M (--max-size)"},
        {"a body that never ends", server.url("/endless.xml"), "", server.url("/endless.xml"),
         "the download is larger than 1M (--max-size)"},
        {"a body that inflates past it", server.url("/inflating.xml"), "", server.url("/inflating.xml"),
         "the download is larger than 1M (--max-size)"},
        {"a body at the bound", server.url("/exact.xml"), "", server.url("/exact.xml"), ""},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.input = c.input;
        options.environment = {"TMPDIR=" + spool};
        RunResult r = runFeedbib({"--max-size", "1M", c.feed}, options);
        if (c.failure.empty()) {
            EXPECT_EQ(r.out, itemRecord("exact")) << c.name;
            EXPECT_EQ(r.status, 0) << c.name;
        } else {
            EXPECT_EQ(r.out, loadFailure(c.shown, c.failure)) << c.name;
            EXPECT_EQ(r.status, 1) << c.name;
        }
        EXPECT_EQ(r.err, "") << c.name;
        // The temporary folder must be empty after failures as well as successes. The cases share
        // it, so a file left by the citation run of an earlier case shows up here too.
        EXPECT_TRUE(isEmptyDirectory(spool)) << c.name;

        // 1024K is the same bound as 1M, and the messages are expected to say 1M for either
        // spelling.
        RunResult cited = runFeedbib({"--cite", "--max-size=1024K", c.feed}, options);
        if (!c.failure.empty()) {
            // Citation mode names a file once, at the start of its line.
            std::string why = c.failure;
            // The 4 is the length of " is ": "/dev/zero is larger than 1M (--max-size)" loses its
            // first 13 characters. Reasons for standard input and downloads start with other words
            // and stay whole, as in "feedbib: -: standard input is larger than 1M (--max-size)".
            if (why.rfind(c.feed + " is ", 0) == 0) why = why.substr(c.feed.size() + 4);
            EXPECT_EQ(cited.err, "feedbib: " + c.feed + ": " + why + "\n") << c.name;
            EXPECT_EQ(cited.status, 1) << c.name;
        }
    }
}

TEST_F(BoundedSources, AKnownFilePastTheBoundIsAUsageError) {
    // The 2000 filler characters put the file past 1K but well within the 4K of the last run. The
    // feed's 200 bytes fit both bounds, so the known file alone decides the outcome.
    const std::string refs =
        put("refs.bib", "@article{doe2024,\n  title = {On sleep},\n  note = {" + std::string(2000, 'x') + "}\n}\n");
    const std::string feed = put("feed.xml", feedOfSize(200, "A"));
    for (const auto& [known, message] :
         std::vector<std::pair<std::string, std::string>>{{refs, refs + ": larger than 1K (--max-size)"},
                                                          {"/dev/zero", "/dev/zero: larger than 1K (--max-size)"}}) {
        RunResult r = runFeedbib({"--cite", "--max-size", "1k", "--known", known, feed});
        EXPECT_EQ(r.out, "") << known;
        EXPECT_EQ(r.err, "feedbib: " + message + "\n") << known;
        // A known file that cannot be used ends the run with status 2 and no entries, where a feed
        // past the bound gives status 1.
        EXPECT_EQ(r.status, 2) << known;
    }
    RunResult within = runFeedbib({"--cite", "--max-size", "4K", "--known", refs, feed});
    EXPECT_EQ(within.err, "");
    EXPECT_EQ(within.status, 0);
}

// Rewrites a few bytes at the end of a file each time a reading of it
// closes it, so that every reading sees bytes other than those of the one
// before, until stopped.
class RewriteOnEveryClose {
public:
    RewriteOnEveryClose(const std::string& path, std::size_t offset, std::vector<std::string> versions)
        : path_(path), offset_(offset), versions_(std::move(versions)) {
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The watch is set before the constructor returns, so a reading started afterwards cannot
        // close the file unseen. IN_CLOSE_NOWRITE reports closes of read-only descriptors, so the
        // rewriter's own write and close do not trigger it again.
        if (watch_ >= 0) inotify_add_watch(watch_, path.c_str(), IN_CLOSE_NOWRITE);
        thread_ = std::thread([this] { run(); });
    }
    ~RewriteOnEveryClose() {
        // The order matters: the thread leaves its loop once stop_ is set, and the descriptor may
        // be closed only after the join, since the thread polls and reads it until then.
        stop_ = true;
        thread_.join();
        if (watch_ >= 0) close(watch_);
    }
    int rewrites() const { return rewrites_; }

private:
    void run() {
        std::size_t next = 0;
        while (!stop_) {
            pollfd ready{watch_, POLLIN, 0};
            // The 20 ms timeout lets the loop notice stop_ when no event comes. If inotify could
            // not be set up, watch_ is -1, which poll ignores, so the count stays 0 and the tests'
            // assertion on it fails.
            if (poll(&ready, 1, 20) <= 0) continue;
            char events[4096];
            // One read can take several queued events, which then lead to a single rewrite. Their
            // contents do not matter, as one path is watched.
            if (read(watch_, events, sizeof events) <= 0) continue;
            // Opened without O_TRUNC and written in place, so the file keeps its length and the
            // bytes around the offset stay as they were.
            const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            // The versions take turns: with {"BBBB", "AAAA"} the first close brings BBBB, the
            // second AAAA, the third BBBB again.
            const std::string& bytes = versions_[next++ % versions_.size()];
            if (fd >= 0 && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset_)) ==
                               static_cast<ssize_t>(bytes.size()))
                ++rewrites_;
            if (fd >= 0) close(fd);
        }
    }

    std::string path_;
    std::size_t offset_;
    std::vector<std::string> versions_;
    int watch_ = -1;
    std::atomic<bool> stop_{false};
    // Counts complete writes only; atomic because the test reads it while the thread still runs.
    std::atomic<int> rewrites_{0};
    std::thread thread_;
};

class ChangingFile : public FeedTest {};

TEST_F(ChangingFile, AFileThatChangesBetweenItsReadingsFails) {
    // Many items, the last of which changes its title, well-formed either
    // way, after every reading.
    std::string items;
    // These items come to about 2.3 MB, so the title that changes lies far from the start of the
    // file.
    for (int i = 0; i < 60000; ++i) items += "<item><title>Item " + std::to_string(i) + "</title></item>\n";
    const std::string document = rss(items + "<item><title>AAAA</title></item>");
    const std::size_t at = document.rfind("AAAA");
    const std::string path = put("changing.xml", document);
    const std::string other =
        put("other.xml", rss("<item><title>Other</title><link>https://x.example/o</link></item>"));

    {
        // Both versions are four bytes long, so the file's size gives no hint of the change. The
        // enclosing block ends the rewriter before the next part starts its own.
        RewriteOnEveryClose rewriter(path, at, {"BBBB", "AAAA"});
        RunResult plain = runFeedbib({path, other});
        // With fewer than two rewrites the readings did not meet changing bytes, and the checks
        // below would prove nothing.
        ASSERT_GE(rewriter.rewrites(), 2) << "the readings were not seen";
        const std::string record =
            errorRecord("Caught exception \"the file changed while it was read\" while reading feed");
        // Without this check, output shorter than the record would make the unsigned subtraction
        // below wrap, and substr would throw.
        ASSERT_GE(plain.out.size(), record.size());
        // The error record must come last although another feed follows: the default mode stops at
        // the failed feed, while the citation run below goes on to the next.
        EXPECT_EQ(plain.out.substr(plain.out.size() - record.size()), record);
        // Only entries of bytes both readings saw: the last item's title,
        // which changed, is in none.
        EXPECT_EQ(plain.out.find("AAAA"), std::string::npos);
        EXPECT_EQ(plain.out.find("BBBB"), std::string::npos);
        EXPECT_EQ(plain.status, 1);
        EXPECT_EQ(plain.err, "");
    }
    {
        RewriteOnEveryClose rewriter(path, at, {"BBBB", "AAAA"});
        RunResult cited = runFeedbib({"--cite", path, other});
        ASSERT_GE(rewriter.rewrites(), 2) << "the readings were not seen";
        EXPECT_EQ(cited.err, "feedbib: " + path + ": the file changed while it was read\n");
        EXPECT_NE(cited.out.find("https://x.example/o"), std::string::npos) << "the next feed is written";
        EXPECT_EQ(cited.status, 1);
    }
    // Left alone, the same file converts whole.
    RunResult still = runFeedbib({path});
    // The rewriter may have left either title behind; both are well-formed, so the outcome does
    // not depend on which.
    EXPECT_EQ(still.status, 0);
    EXPECT_NE(still.out.find("Item 59999"), std::string::npos);
}

}  // namespace
