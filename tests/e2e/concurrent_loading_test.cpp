// Feeds loaded concurrently: the output never depends on --jobs, a slow
// feed does not hold back the transfers of later ones, feeds from one host
// share a connection, and large downloads and standard input go through a
// temporary file, whose failures are failures of that feed. All servers on
// 127.0.0.1, started by the test.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <sys/mount.h>
#include <thread>

namespace {

std::string itemFeed(const std::string& title) { return rss("<item><title>" + title + "</title></item>"); }
// The record the default mode writes for an item that has nothing but a title.
std::string itemRecord(const std::string& title) { return "@article{FixMe,\ntitle = {" + title + "}\n}\n\n"; }

// A feed that cannot be loaded gives two error records in a row: one that names the feed as it was
// given, and one with the reason.
std::string loadFailure(const std::string& shown, const std::string& description) {
    return errorRecord("Invalid XML document at " + shown) + errorRecord("NSXMLDocument returned error " + description);
}

// A feed of about `bytes` bytes, its items numbered, and its records.
struct LargeFeed {
    std::string document;
    std::string records;
};

LargeFeed largeFeed(std::size_t bytes) {
    LargeFeed feed;
    std::string items;
    // Adds whole items until the size is reached, so the document comes out slightly larger than
    // asked for. The expected records are built in the same pass and match the items one for one.
    for (std::size_t i = 0; items.size() < bytes; ++i) {
        std::string title = "Item number " + std::to_string(i) + " of a feed too large for memory";
        items += "<item><title>" + title + "</title></item>\n";
        feed.records += itemRecord(title);
    }
    feed.document = rss(items);
    return feed;
}

// Larger than what a download or standard input keeps in memory.
const LargeFeed& sixMebibytes() {
    // Built on first use and then shared. The server's threads call this as well as the tests, and
    // the language makes the initialisation of a local static safe between threads.
    static const LargeFeed feed = largeFeed(std::size_t{6} << 20);
    return feed;
}

bool isEmptyDirectory(const std::string& path) {
    // The directory test must come first, since an iterator on a path that is not there throws.
    return std::filesystem::is_directory(path) &&
           std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

class ConcurrentLoading : public FeedTest {
protected:
    void SetUp() override {
        // The name is a copy that each handler captures by value, because the handlers run long
        // after this loop has ended.
        for (const std::string name : {"a", "b", "c"})
            server.server.Get("/" + name + ".xml", [name](const httplib::Request&, httplib::Response& res) {
                res.set_content(itemFeed(name), "application/rss+xml");
            });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The 404 carries a sound feed as its body, so a loader that ignored the status would
            // be caught by a record titled "not this".
            res.set_content(itemFeed("not this"), "text/xml");
        });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            // The target's URL is built on each request, when the server is already running, and
            // not while the routes are being set up.
            res.set_redirect(server.url("/c.xml"), 302);
        });
        server.server.Get("/slow.xml", [](const httplib::Request&, httplib::Response& res) {
            // 300 ms gives feeds named later on the command line time to finish first, so output
            // in the order of arrival would differ from the order of the arguments.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content(itemFeed("slow"), "application/rss+xml");
        });
        server.server.Get("/large.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(sixMebibytes().document, "application/rss+xml");
        });
        server.server.Get("/pubmed.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(rss("<item><title>P</title><author>Smith JA, Doe B</author></item>"),
                            "application/rss+xml");
        });
        server.server.Get("/port", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Handlers run on the server's threads, so the set is guarded here and again where
                // the test reads it.
                std::lock_guard lock(mutex);
                // The client's port stays the same for the life of a TCP connection, so the number
                // of distinct ports is the number of connections used.
                clientPorts.insert(req.remote_port);
            }
            res.set_content(itemFeed("port"), "application/rss+xml");
        });
        // Lets many requests use one connection. If the server closed it after a few, a second
        // port would appear through no doing of the client.
        server.server.set_keep_alive_max_count(100);
        server.start();
    }

    TestServer server;
    std::mutex mutex;
    std::set<int> clientPorts;
};

struct TableRun {
    std::string name;
    std::vector<std::string> arguments;  // "@/path" stands for the server's URL of the path
    std::string input;                   // standard input
};

TEST_F(ConcurrentLoading, TheOutputIsTheSameWhateverTheNumberOfJobs) {
    const std::string local = put("local.xml", itemFeed("local"));
    // Each row is run three times: one job at a time, the default number, and two jobs. The run
    // with one job is the reference for the others. The rows mix slow, failing, redirected, large
    // and local sources, so that feeds finish in an order other than that of the arguments.
    const std::vector<TableRun> runs = {
        {"good feeds", {"@/a.xml", "@/b.xml", "@/c.xml"}, ""},
        {"a 404 in the middle", {"@/a.xml", "@/missing", "@/b.xml"}, ""},
        {"a 404 first", {"@/missing", "@/slow.xml", "@/a.xml"}, ""},
        {"a redirect", {"@/a.xml", "@/moved", "@/b.xml"}, ""},
        {"a slow feed before fast ones", {"@/slow.xml", "@/a.xml", "@/b.xml"}, ""},
        {"standard input among URLs", {"@/a.xml", "-", "@/b.xml"}, itemFeed("stdin")},
        {"standard input twice", {"-", "@/a.xml", "-"}, itemFeed("stdin")},
        {"the same URL twice", {"@/a.xml", "@/b.xml", "@/a.xml"}, ""},
        {"an invalid URL among URLs", {"@/a.xml", "not a url", "@/b.xml"}, ""},
        {"a local file among URLs", {"@/slow.xml", local, "@/a.xml"}, ""},
        {"PubMed mode from the middle", {"@/pubmed.xml", "--pubmed", "@/pubmed.xml"}, ""},
        {"a large download among small ones", {"@/a.xml", "@/large.xml", "@/b.xml"}, ""},
        {"a large standard input among URLs", {"@/a.xml", "-", "@/b.xml"}, sixMebibytes().document},
    };
    for (const TableRun& run : runs) {
        std::vector<std::string> arguments;
        // "@/a.xml" loses its first character and becomes the server's URL for /a.xml. Words such
        // as "-", "--pubmed" and "not a url" are passed on as they are.
        for (const std::string& argument : run.arguments)
            arguments.push_back(argument.rfind("@/", 0) == 0 ? server.url(argument.substr(1)) : argument);
        RunOptions options;
        options.input = run.input;
        RunResult one = runFeedbib(
            [&] {
                std::vector<std::string> withJobs = {"-j", "1"};
                withJobs.insert(withJobs.end(), arguments.begin(), arguments.end());
                return withJobs;
            }(),
            options);
        RunResult byDefault = runFeedbib(arguments, options);
        RunResult two = runFeedbib(
            [&] {
                std::vector<std::string> withJobs = arguments;
                withJobs.insert(withJobs.begin(), "--jobs=2");
                return withJobs;
            }(),
            options);
        // Keeps the comparisons below from passing because all the runs wrote nothing.
        EXPECT_FALSE(one.out.empty()) << run.name;
        EXPECT_EQ(byDefault.out, one.out) << run.name;
        EXPECT_EQ(byDefault.status, one.status) << run.name;
        EXPECT_EQ(byDefault.err, one.err) << run.name;
        EXPECT_EQ(two.out, one.out) << run.name;
        EXPECT_EQ(two.status, one.status) << run.name;
    }
}

TEST_F(ConcurrentLoading, RecordsComeInTheOrderOfTheArgumentsAndTheFirstFailureEndsTheRun) {
    // The slow feed is named first, and /moved leads to c.xml, whose record comes last.
    RunResult good = runFeedbib({server.url("/slow.xml"), server.url("/a.xml"), server.url("/moved")});
    EXPECT_EQ(good.out, itemRecord("slow") + itemRecord("a") + itemRecord("c"));
    EXPECT_EQ(good.status, 0);

    const std::string missing = server.url("/missing");
    RunResult failed = runFeedbib({server.url("/slow.xml"), missing, server.url("/a.xml"), server.url("/b.xml")});
    // The record of the slow feed comes before the failure although the 404 is likely to arrive
    // sooner. Neither a nor b is written after it, even if already loaded.
    EXPECT_EQ(failed.out, itemRecord("slow") + loadFailure(missing, "the server answered with HTTP status 404"));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "");

    RunOptions options;
    options.input = itemFeed("stdin");
    RunResult withInput = runFeedbib({server.url("/slow.xml"), "-", server.url("/a.xml")}, options);
    // Standard input keeps its place between two downloads, one of them slow.
    EXPECT_EQ(withInput.out, itemRecord("slow") + itemRecord("stdin") + itemRecord("a"));
}

// The first feed answers only once the later feeds' answers have been sent,
// or when it has waited long enough; it notes which.
class SlowFirstFeed : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/first.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The wait gives up the mutex, so the later feeds' handlers can raise the count
            // meanwhile. It returns the state of the condition: true once both later answers have
            // been sent, false if patience ran out first.
            laterSentFirst = sent.wait_for(lock, patience, [this] { return laterSent == 2; });
            res.set_content(itemFeed("first"), "application/rss+xml");
        });
        for (const std::string name : {"second", "third"})
            server.server.Get("/" + name + ".xml", [this, name](const httplib::Request&, httplib::Response& res) {
                // The body is sent after the handler has returned, so the provider has to share
                // ownership of it; a plain local string would be gone by then.
                auto body = std::make_shared<std::string>(itemFeed(name));
                res.set_content_provider(
                    body->size(), "application/rss+xml",
                    [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                        return sink.write(body->data() + offset, length);
                    },
                    [this](bool) {
                        {
                            // This callback runs when the server has finished with the response.
                            // Counting here and not in the handler means that the answers were
                            // sent, not merely asked for.
                            std::lock_guard lock(mutex);
                            ++laterSent;
                        }
                        // Notified after the lock is released, so the waiting handler does not
                        // wake just to block on the mutex.
                        sent.notify_all();
                    });
            });
        server.start();
    }
    std::vector<std::string> feeds() const {
        return {server.url("/first.xml"), server.url("/second.xml"), server.url("/third.xml")};
    }

    TestServer server;
    std::mutex mutex;
    std::condition_variable sent;
    int laterSent = 0;
    bool laterSentFirst = false;
    // Long by default, because the whole time is spent only when the test is about to fail. A test
    // that expects the wait to run out shortens it before it starts the binary.
    std::chrono::seconds patience{30};
};

TEST_F(SlowFirstFeed, LaterFeedsAreSentWhileTheFirstIsAwaited) {
    RunResult r = runFeedbib(feeds());
    EXPECT_TRUE(laterSentFirst) << "the later feeds were not asked for while the first was awaited";
    // The first feed was answered last, and its record still comes first.
    EXPECT_EQ(r.out, itemRecord("first") + itemRecord("second") + itemRecord("third"));
    EXPECT_EQ(r.status, 0);
}

TEST_F(SlowFirstFeed, WithOneJobTheLaterFeedsWaitForTheFirst) {
    // One transfer at a time: the later feeds cannot be asked for before
    // the first has answered, so the first gives up waiting for them.
    patience = std::chrono::seconds(1);
    std::vector<std::string> arguments = feeds();
    // Here the number is attached to the option, as -j1; other tests give it as a separate word.
    arguments.insert(arguments.begin(), "-j1");
    RunResult r = runFeedbib(arguments);
    EXPECT_FALSE(laterSentFirst);
    EXPECT_EQ(r.out, itemRecord("first") + itemRecord("second") + itemRecord("third"));
}

// A feed that answers only when released by the test (or after a long
// wait), and a failing feed before it that answers once the first has been
// asked for.
class AbandonedTransfer : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/hang.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            hangAsked = true;
            // Both handlers wait on this one condition variable for different things, /missing for
            // hangAsked and this one for released, so all waiters are woken and each tests its own
            // condition.
            changed.notify_all();
            // The flag is set only when the 30 seconds pass without a release. An answer after the
            // release in TearDown does not count as one the run waited for.
            if (!changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; })) hangAnswered = true;
            res.set_content(itemFeed("hang"), "application/rss+xml");
        });
        server.server.Get("/missing", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // Holds the failure back until the later transfer has reached the server. Otherwise
            // the run might end before asking for /hang.xml, and would then have had no transfer
            // to abandon.
            changed.wait_for(lock, std::chrono::seconds(30), [this] { return hangAsked; });
            res.status = 404;
            res.set_content("", "text/plain");
        });
        server.start();
    }
    void TearDown() override {
        // The hanging handler is normally still waiting at this point. Releasing it lets its
        // thread end, so that the server can be shut down without sitting out the rest of the 30
        // seconds.
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    TestServer server;
    std::mutex mutex;
    std::condition_variable changed;
    bool hangAsked = false;
    bool released = false;
    bool hangAnswered = false;
};

TEST_F(AbandonedTransfer, TheFirstFailureEndsTheRunWithoutWaitingForLaterTransfers) {
    const std::string missing = server.url("/missing");
    RunResult r = runFeedbib({missing, server.url("/hang.xml")});
    EXPECT_EQ(r.out, loadFailure(missing, "the server answered with HTTP status 404"));
    EXPECT_EQ(r.status, 1);
    // The handler's thread may still be alive after the run, so its flags are read under the
    // mutex.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(hangAsked);
    // Had the run waited for the later feed, that feed would have given up
    // waiting for the test and answered before the run ended.
    EXPECT_FALSE(hangAnswered);
}

TEST_F(ConcurrentLoading, FeedsFromOneHostShareAConnection) {
    // With one job the transfers follow each other, so each can take over the connection of the
    // one before. Transfers at the same time could rightly need several.
    RunResult r =
        runFeedbib({"-j", "1", server.url("/port"), server.url("/port"), server.url("/port"), server.url("/port")});
    EXPECT_EQ(r.out, itemRecord("port") + itemRecord("port") + itemRecord("port") + itemRecord("port"));
    std::lock_guard lock(mutex);
    // Four requests from one client port: a single connection carried them all.
    EXPECT_EQ(clientPorts.size(), 1u);
}

TEST_F(ConcurrentLoading, LargeDownloadsAndStandardInputGoThroughAnUnlinkedTemporaryFile) {
    const std::string spool = dir + "/spool";
    mkdir(spool.c_str(), 0700);
    RunOptions options;
    // Points the binary at a directory of its own, so that a temporary file left there would be
    // seen at the end.
    options.environment = {"TMPDIR=" + spool};
    RunResult download = runFeedbib({server.url("/large.xml"), server.url("/a.xml")}, options);
    // Every record is compared, so a part of the body lost or repeated on its way through the file
    // would show.
    EXPECT_EQ(download.out, sixMebibytes().records + itemRecord("a"));
    EXPECT_EQ(download.status, 0);

    options.input = sixMebibytes().document;
    RunResult input = runFeedbib({"-"}, options);
    EXPECT_EQ(input.out, sixMebibytes().records);
    EXPECT_EQ(input.status, 0);
    // Checked after both the download and standard input, so neither of them leaves a name behind.
    EXPECT_TRUE(isEmptyDirectory(spool));
}

TEST_F(ConcurrentLoading, ATemporaryDirectoryThatIsNotThereFailsTheLargeFeedOnly) {
    RunOptions options;
    // A path that is never created, so making any temporary file in it fails with ENOENT.
    options.environment = {"TMPDIR=" + dir + "/not-there"};
    const std::string large = server.url("/large.xml");
    RunResult r = runFeedbib({server.url("/a.xml"), large, server.url("/b.xml")}, options);
    // The small feed before it is written as usual, so it did not need the directory. The feed b
    // is absent because the first failure ends a run in the default mode.
    EXPECT_EQ(r.out, itemRecord("a") + loadFailure(large,
                                                   "cannot create a temporary file for the download: No such "
                                                   "file or directory"));
    EXPECT_EQ(r.status, 1);

    options.input = sixMebibytes().document;
    RunResult input = runFeedbib({server.url("/a.xml"), "-"}, options);
    EXPECT_EQ(input.out, itemRecord("a") + loadFailure("-",
                                                       "cannot create a temporary file for standard input: No "
                                                       "such file or directory"));
    EXPECT_EQ(input.status, 1);
}

TEST_F(ConcurrentLoading, ATemporaryFileThatCannotGrowIsAFailureOfThatFeed) {
    // The binary may write files of at most 1 MiB, and is told so by
    // EFBIG rather than killed.
    RunOptions options;
    options.environment = {"TMPDIR=" + dir};
    // 1 << 20 is 1048576 bytes and the large feed has more than 6291456, so the temporary file can
    // be created but not completed.
    options.fileSizeLimit = 1 << 20;
    const std::string large = server.url("/large.xml");
    RunResult r = runFeedbib({server.url("/a.xml"), large, server.url("/b.xml")}, options);
    EXPECT_EQ(r.out, itemRecord("a") + loadFailure(large,
                                                   "cannot write a temporary file for the download: File too "
                                                   "large"));
    EXPECT_EQ(r.status, 1);
    // The failure is told in the records alone, and standard error stays empty.
    EXPECT_EQ(r.err, "");

    options.input = sixMebibytes().document;
    RunResult input = runFeedbib({"-"}, options);
    EXPECT_EQ(input.out, loadFailure("-", "cannot write a temporary file for standard input: File too large"));
    EXPECT_EQ(input.status, 1);
}

TEST_F(ConcurrentLoading, AFullTemporaryDirectoryIsAFailureOfThatFeed) {
    const std::string full = dir + "/full";
    mkdir(full.c_str(), 0700);
    // A file system of 1 MiB fills up before the large feed is stored. Mounting needs a privilege
    // that the test may not have, in which case it is skipped.
    if (mount("tmpfs", full.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "a small file system cannot be mounted here: " << std::strerror(errno);
    RunOptions options;
    options.environment = {"TMPDIR=" + full};
    const std::string large = server.url("/large.xml");
    RunResult r = runFeedbib({server.url("/a.xml"), large, server.url("/b.xml")}, options);
    options.input = sixMebibytes().document;
    RunResult input = runFeedbib({"-", server.url("/a.xml")}, options);
    // Looked at before the unmount. Afterwards the path shows the bare directory beneath the
    // mount, which is empty whatever the binary left behind.
    const bool emptyAfter = isEmptyDirectory(full);
    // Unmounted before the checks, so that the directory can be removed again whatever they find.
    umount(full.c_str());

    EXPECT_EQ(r.out, itemRecord("a") + loadFailure(large,
                                                   "cannot write a temporary file for the download: No space "
                                                   "left on device"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(input.out, loadFailure("-", "cannot write a temporary file for standard input: No space left on device"));
    EXPECT_EQ(input.status, 1);
    EXPECT_TRUE(emptyAfter);
}

class ConcurrentCitations : public FeedTest {
protected:
    void SetUp() override {
        for (const std::string name : {"alpha", "beta", "gamma"})
            server.server.Get("/" + name + ".xml", [name](const httplib::Request&, httplib::Response& res) {
                res.set_content(oneItemJournalFeed(name), "application/rss+xml");
            });
        server.server.Get("/slow.xml", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content(oneItemJournalFeed("slowness"), "application/rss+xml");
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content(oneItemJournalFeed("nothing"), "text/xml");
        });
        server.server.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            // A status other than that of /missing, so the two messages can be told apart when
            // their order is checked.
            res.status = 410;
            res.set_content("", "text/plain");
        });
        server.start();
    }
    TestServer server;
};

TEST_F(ConcurrentCitations, EveryFailureIsReportedInArgumentOrderWhateverTheNumberOfJobs) {
    const std::string local = put("local.xml", oneItemJournalFeed("locality"));
    const std::string missing = server.url("/missing");
    const std::string gone = server.url("/gone");
    // The slow feed comes first and the three failures stand among good feeds from the server, a
    // file and standard input. The last feed repeats alpha, so the order in which entries are
    // accepted matters as well.
    const std::vector<std::string> feeds = {server.url("/slow.xml"),
                                            missing,
                                            server.url("/alpha.xml"),
                                            "not a url",
                                            local,
                                            gone,
                                            "-",
                                            server.url("/beta.xml"),
                                            server.url("/alpha.xml")};
    RunOptions options;
    options.input = oneItemJournalFeed("input");
    std::vector<std::string> one = {"--cite", "-j", "1"};
    one.insert(one.end(), feeds.begin(), feeds.end());
    std::vector<std::string> byDefault = {"--cite"};
    byDefault.insert(byDefault.end(), feeds.begin(), feeds.end());
    RunResult sequential = runFeedbib(one, options);
    RunResult concurrent = runFeedbib(byDefault, options);

    // The URL that is not well-formed needs no transfer and could be reported at once, yet its
    // message waits for its place between the two HTTP failures.
    EXPECT_EQ(concurrent.err, "feedbib: " + missing + ": the server answered with HTTP status 404\n" +
                                  "feedbib: not a url: not a well-formed URL\n" + "feedbib: " + gone +
                                  ": the server answered with HTTP status 410\n");
    EXPECT_EQ(concurrent.status, 1);
    // The entries in the order of the feeds; the second alpha is known by
    // then and not written again.
    const std::vector<std::string> links = {"slowness", "alpha", "locality", "input", "beta"};
    // Each search starts where the one before matched, so all the links are found only if the
    // entries stand in this order.
    std::size_t from = 0;
    for (const std::string& link : links) {
        std::size_t at = concurrent.out.find("url = {https://journal.example.org/" + link + "}", from);
        EXPECT_NE(at, std::string::npos) << link;
        // A link that is missing leaves the position as it was, so the links after it are still
        // looked for and reported on their own.
        if (at != std::string::npos) from = at;
    }
    // The inner search finds the first alpha entry, and the outer one starts a character after
    // that match. Its longer text begins before the inner one, so the first entry cannot match
    // again and a hit would be a second entry.
    EXPECT_EQ(concurrent.out.find("journal.example.org/alpha", concurrent.out.find("example.org/alpha}") + 1),
              std::string::npos);
    // Compared with the run of one job, which makes the sequential output the reference for
    // entries, messages and status alike.
    EXPECT_EQ(concurrent.out, sequential.out);
    EXPECT_EQ(concurrent.err, sequential.err);
    EXPECT_EQ(concurrent.status, sequential.status);
}

}  // namespace
