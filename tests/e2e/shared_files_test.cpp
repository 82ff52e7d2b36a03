// Citation mode's files where others may reach them, end to end: two
// --update runs on one file at once, a run that waits for another's lock,
// a standard error closed by the caller, a symbolic link that another user
// planted in a sticky folder, an ACL and extended attributes on the file,
// and a FIFO given as the --update file.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <acl/libacl.h>
#include <sys/acl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SharedFiles : public FeedTest {};

// An RSS 2.0 item of Jane Doe's whose DOI is 10.5555/NAME.
std::string item(const std::string& name) {
    return "<item><title>On " + name + "</title><link>https://journal.example.org/" + name +
           "</link><guid>https://doi.org/10.5555/" + name +
           "</guid><author>jdoe@example.org (Jane Doe)</author><pubDate>Tue, 05 Mar 2024 06:00:00 GMT</pubDate></item>";
}

bool holds(const std::string& path, const std::string& text) { return readFile(path).find(text) != std::string::npos; }

// A gate the server's handlers wait at until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait_for(hold, std::chrono::seconds(30), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST_F(SharedFiles, TwoRunsAtOnceKeepTheEntriesOfBoth) {
    // Each pair of runs adds an entry of its own to the file at the same
    // moment; without a lock both read the file before either writes it,
    // and the one that renames last drops the other's entry (nearly half
    // of the pairs on ext4).
    const std::string refs = dir + "/refs.bib";
    ASSERT_EQ(runFeedbib({"--cite", "--update", refs, put("first.xml", rss(item("first")))}).status, 0);
    constexpr int pairs = 100;
    int bothKept = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        const std::string a = "a" + std::to_string(pair), b = "b" + std::to_string(pair);
        const std::string feedA = put(a + ".xml", rss(item(a))), feedB = put(b + ".xml", rss(item(b)));
        RunResult runA, runB;
        std::thread other([&] { runB = runFeedbib({"--cite", "--update", refs, feedB}); });
        runA = runFeedbib({"--cite", "--update", refs, feedA});
        other.join();
        EXPECT_EQ(runA.status, 0) << runA.err;
        EXPECT_EQ(runB.status, 0) << runB.err;
        if (runA.status == 0 && runB.status == 0 && holds(refs, "10.5555/" + a + "}") && holds(refs, "10.5555/" + b + "}"))
            ++bothKept;
    }
    EXPECT_EQ(bothKept, pairs);
    // Every entry is in the file once, and btparse's reader of the next run
    // takes the file whole.
    const std::string all = readFile(refs);
    for (int pair = 0; pair < pairs; ++pair)
        for (const std::string name : {"a", "b"}) {
            const std::string doi = "10.5555/" + name + std::to_string(pair) + "}";
            EXPECT_EQ(all.find(doi), all.rfind(doi)) << doi;
        }
    RunResult again = runFeedbib({"--cite", "--update", refs, dir + "/a0.xml", dir + "/b0.xml"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readFile(refs), all);
}

TEST_F(SharedFiles, ARunWaitsForTheLockOfAnotherUpToTheTimeout) {
    const std::string refs = dir + "/refs.bib";
    ASSERT_EQ(runFeedbib({"--cite", "--update", refs, put("first.xml", rss(item("first")))}).status, 0);
    const std::string old = readFile(refs);
    // The first run holds the lock while its feed is held back.
    Gate asked, release;
    TestServer server;
    server.server.Get("/held.xml", [&](const httplib::Request&, httplib::Response& res) {
        asked.open();
        release.wait();
        res.set_content(rss(item("held")), "application/rss+xml");
    });
    server.start();
    RunResult holder;
    std::thread first([&] { holder = runFeedbib({"--cite", "--update", refs, server.url("/held.xml")}); });
    asked.wait();

    // Meanwhile a run with a short timeout gives up, and says so.
    const std::string waiter = put("waiter.xml", rss(item("waiter")));
    RunResult impatient = runFeedbib({"--cite", "--timeout", "1", "--update", refs, waiter});
    EXPECT_EQ(impatient.status, 1);
    EXPECT_EQ(impatient.err, "feedbib: " + refs + ": being grown by another run (waited 1 s for it, --timeout)\n");
    EXPECT_EQ(readFile(refs), old);

    // One that may wait longer reads the file only once the first run has
    // put its own in place, and keeps both.
    std::atomic<bool> done{false};
    RunResult patient;
    std::thread second([&] {
        patient = runFeedbib({"--cite", "--update", refs, waiter});
        done.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(done.load()) << "the second run did not wait";
    EXPECT_EQ(readFile(refs), old);
    release.open();
    first.join();
    second.join();
    EXPECT_EQ(holder.status, 0) << holder.err;
    EXPECT_EQ(patient.status, 0) << patient.err;
    const std::string now = readFile(refs);
    EXPECT_EQ(now.rfind(old, 0), 0u);
    EXPECT_LT(now.find("10.5555/held}"), now.find("10.5555/waiter}")) << now;
    EXPECT_NE(now.find("10.5555/waiter}"), std::string::npos) << now;

    // The lock is the one on the file beside refs.bib: while another
    // program holds it, no run grows the file.
    int lockFile = ::open((dir + "/.refs.bib.feedbib-lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lockFile, 0);
    ASSERT_EQ(::flock(lockFile, LOCK_EX), 0);
    RunResult locked = runFeedbib({"--cite", "--timeout", "1", "--update", refs, put("late.xml", rss(item("late")))});
    EXPECT_EQ(locked.status, 1) << locked.err;
    EXPECT_EQ(readFile(refs), now);
    ::close(lockFile);
    // A run that only writes (-o) takes no lock.
    EXPECT_EQ(runFeedbib({"--cite", "-o", dir + "/out.bib", waiter}).status, 0);
}

TEST_F(SharedFiles, AClosedStandardErrorNeverWritesIntoTheFile) {
    // A feed that fails gives a message; with standard error closed it
    // goes nowhere, and the file holds the entries only.
    const std::string feed = put("feed.xml", rss(item("kept")));
    const std::string expected = runFeedbib({"--cite", feed}).out;
    ASSERT_NE(expected, "");
    for (const char* option : {"-o", "--update"}) {
        const std::string refs = dir + "/refs-" + std::string(option + 2) + ".bib";
        RunOptions closed;
        closed.closed = {2};
        RunResult r = runFeedbib({"--cite", option, refs, dir + "/missing.xml", feed}, closed);
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(readFile(refs), expected) << option;
    }
    // A closed standard output is still a failure to write the entries,
    // in both modes, and a closed standard input one to read it.
    RunOptions noOutput;
    noOutput.closed = {1};
    RunResult cite = runFeedbib({"--cite", feed}, noOutput);
    EXPECT_EQ(cite.status, 1);
    EXPECT_EQ(cite.err, "feedbib: cannot write to standard output: Bad file descriptor\n");
    EXPECT_EQ(runFeedbib({feed}, noOutput).status, 1);
    RunOptions noInput;
    noInput.closed = {0};
    RunResult fromInput = runFeedbib({"--cite", "-"}, noInput);
    EXPECT_EQ(fromInput.err, "feedbib: -: cannot read standard input: Bad file descriptor\n");
}

TEST_F(SharedFiles, ALinkPlantedInAStickyFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "links and folders of other users need root to be made";
    // A folder open to all, as /tmp is, and a file of root's elsewhere.
    const std::string feed = put("feed.xml", rss(item("planted")));
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(feed.c_str(), 0644), 0);
    const std::string shared = dir + "/shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string precious = put("precious.bib", "@misc{mine,\n  title = {Kept}\n}\n");
    // And one of nobody's, in a folder of nobody's.
    fs::create_directory(dir + "/nobody");
    ASSERT_EQ(::chown((dir + "/nobody").c_str(), 65534, 65534), 0);
    const std::string nobodys = put("nobody/refs.bib", "");
    ASSERT_EQ(::chown(nobodys.c_str(), 65534, 65534), 0);

    struct Case {
        const char* what;
        uid_t folderOwner;
        uid_t linkOwner;
        int runner;  // -1: root
        std::string target;
        bool followed;
    };
    const Case cases[] = {
        {"nobody's link, root runs", 0, 65534, -1, precious, false},
        {"another user's link, nobody runs", 0, 65533, 65534, nobodys, false},
        {"root's own link", 0, 0, -1, precious, true},
        {"the runner's own link", 0, 65534, 65534, nobodys, true},
        {"the folder owner's link", 65534, 65534, -1, precious, true},
    };
    for (const Case& c : cases) {
        for (const char* option : {"-o", "--update"}) {
            ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
            const std::string link = shared + "/new.bib";
            fs::remove(link);
            fs::create_symlink(c.target, link);
            ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
            const std::string before = readFile(c.target);
            RunOptions options;
            options.userId = c.runner;
            RunResult r = runFeedbib({"--cite", option, link, feed}, options);
            if (c.followed) {
                EXPECT_EQ(r.status, 0) << c.what << " " << option << ": " << r.err;
                EXPECT_TRUE(holds(c.target, "10.5555/planted}")) << c.what << " " << option;
            } else {
                // Refused before any feed is read, as a folder that cannot
                // be written is.
                EXPECT_EQ(r.status, 2) << c.what << " " << option;
                EXPECT_EQ(r.err, "feedbib: " + link +
                                     ": cannot write: a symbolic link that another user made in a sticky folder open to all "
                                     "is not followed\n")
                    << c.what << " " << option;
                EXPECT_EQ(readFile(c.target), before) << c.what << " " << option;
            }
            EXPECT_TRUE(fs::is_symlink(link)) << c.what << " " << option;
            writeFile(c.target, before);
        }
    }
}

// The access ACL as text, in its long form; empty when the file has none.
std::string aclText(const std::string& path) {
    acl_t acl = acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr) return {};
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string result = text ? text : "";
    acl_free(text);
    acl_free(acl);
    return result;
}

TEST_F(SharedFiles, TheReplacedFileKeepsItsAclAndExtendedAttributes) {
    const std::string feed = put("feed.xml", rss(item("acl")));
    // The owning group may only read; one other user may also write, so
    // the mask, which the group bits show, is rw-.
    const std::string granted = "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::---";
    for (const char* option : {"-o", "--update"}) {
        const std::string refs = put("refs.bib", "@misc{mine,\n  title = {Kept}\n}\n");
        acl_t acl = acl_from_text(granted.c_str());
        ASSERT_NE(acl, nullptr);
        const int set = acl_set_file(refs.c_str(), ACL_TYPE_ACCESS, acl);
        const int aclError = errno;
        acl_free(acl);
        if (set != 0 && (aclError == ENOTSUP || aclError == EOPNOTSUPP))
            GTEST_SKIP() << "the file system of the test folder " << dir << " keeps no ACLs";
        ASSERT_EQ(set, 0) << std::strerror(aclError);
        const bool attributes = ::setxattr(refs.c_str(), "user.feedbib-test", "kept", 4, 0) == 0;
        ASSERT_EQ(aclText(refs), granted);

        RunResult r = runFeedbib({"--cite", option, refs, feed});
        ASSERT_EQ(r.status, 0) << option << ": " << r.err;
        ASSERT_TRUE(holds(refs, "10.5555/acl}")) << option;
        EXPECT_EQ(aclText(refs), granted) << option;
        struct stat status {};
        ASSERT_EQ(::stat(refs.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0660u) << option;
        if (attributes) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(refs.c_str(), "user.feedbib-test", value, sizeof value), 4) << option;
            EXPECT_EQ(std::string(value), "kept") << option;
        }
    }
}

TEST_F(SharedFiles, AFifoIsNoFileToGrowOrReplace) {
    const std::string fifo = dir + "/refs.bib";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string feed = put("feed.xml", rss(item("fifo")));
    // Refused at once, without opening it (which would wait for a writer).
    RunResult grown = runFeedbib({"--cite", "--update", fifo, feed});
    EXPECT_EQ(grown.status, 1);
    EXPECT_EQ(grown.err, "feedbib: " + fifo + ": cannot write: not a regular file\n");
    EXPECT_EQ(grown.out, "");
    RunResult replaced = runFeedbib({"--cite", "-o", fifo, feed});
    EXPECT_NE(replaced.status, 0);
    EXPECT_EQ(replaced.err, "feedbib: " + fifo + ": cannot write: not a regular file\n");
    struct stat status {};
    ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
