// Loading as a good citizen of the web: at most six transfers to one host
// and feeds on other hosts started meanwhile, counted at the servers; a
// transfer that makes no progress ends after --timeout; a 429 or 503 with
// a short Retry-After is asked again; no open-file limit changes the
// output. Every server runs on a loopback address of its own
// (127.0.0.2, 127.0.0.3 ...), which is a host of its own, and is started
// by the test.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string itemFeed(const std::string& title) { return rss("<item><title>" + title + "</title></item>"); }
std::string itemRecord(const std::string& title) { return "@article{FixMe,\ntitle = {" + title + "}\n}\n\n"; }

std::string loopback(int n) { return "127.0.0." + std::to_string(n); }

std::vector<std::string> withOptions(std::vector<std::string> options, const std::vector<std::string>& feeds) {
    options.insert(options.end(), feeds.begin(), feeds.end());
    return options;
}

// The requests being answered at once, over all the servers that share
// it. Each answer is held until `expected` requests are in at once and a
// little longer, so that a client that would go wider shows it, or until
// every request of the run has come; then all are answered.
class Gate {
public:
    // `total` 0 holds no answer.
    void reset(int expected, int total) {
        std::lock_guard lock(mutex_);
        expected_ = expected;
        total_ = total;
        active_ = most_ = arrived_ = 0;
        fullSince_.reset();
        portsByHost_.clear();
    }

    void pass(const httplib::Request& request) {
        std::unique_lock lock(mutex_);
        ++active_;
        ++arrived_;
        most_ = std::max(most_, active_);
        portsByHost_[request.local_addr].insert(request.remote_port);
        if (active_ >= expected_ && !fullSince_) fullSince_ = std::chrono::steady_clock::now();
        changed_.notify_all();
        // Every answer held when the gate opens goes.
        const int round = round_;
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (round_ == round && arrived_ < total_ && std::chrono::steady_clock::now() < giveUp) {
            if (fullSince_ && std::chrono::steady_clock::now() - *fullSince_ >= 150ms) {
                ++round_;
                fullSince_.reset();
                changed_.notify_all();
                break;
            }
            changed_.wait_for(lock, 10ms);
        }
        --active_;
    }

    int most() {
        std::lock_guard lock(mutex_);
        return most_;
    }
    // The connections each host was asked on, by their client ports.
    std::map<std::string, std::size_t> connectionsByHost() {
        std::lock_guard lock(mutex_);
        std::map<std::string, std::size_t> counts;
        for (const auto& [host, ports] : portsByHost_) counts[host] = ports.size();
        return counts;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int expected_ = 1;
    int total_ = 1;
    int active_ = 0;
    int most_ = 0;
    int arrived_ = 0;
    int round_ = 0;
    std::optional<std::chrono::steady_clock::time_point> fullSince_;
    std::map<std::string, std::set<int>> portsByHost_;
};

// Twelve hosts, each answering /feed/N with a feed of its own after the
// gate.
class ManyHosts : public FeedTest {
protected:
    static constexpr int hostCount = 12;

    void SetUp() override {
        for (int i = 0; i < hostCount; ++i) {
            auto server = std::make_unique<TestServer>();
            const std::string host = loopback(2 + i);
            server->server.Get(R"(/feed/(\d+))", [this, host](const httplib::Request& req, httplib::Response& res) {
                gate.pass(req);
                res.set_content(itemFeed(host + " " + req.matches[1].str()), "application/rss+xml");
            });
            server->server.set_keep_alive_max_count(1000);
            server->start(host);
            servers.push_back(std::move(server));
        }
    }

    // Feed `n` on host `host` (0 to 11).
    std::string feed(int host, int n) const {
        return servers[static_cast<std::size_t>(host)]->url("/feed/" + std::to_string(n));
    }

    Gate gate;
    std::vector<std::unique_ptr<TestServer>> servers;
};

TEST_F(ManyHosts, AtMostSixTransfersGoToOneHostAndOtherHostsRunMeanwhile) {
    struct Case {
        std::string name;
        std::vector<int> hosts;  // the host of each feed, in order
        std::vector<std::string> options;
        int most;  // requests in at once, at the servers
    };
    std::vector<int> oneHost(20, 0), everyHost, oneThenEvery(10, 0);
    for (int i = 0; i < hostCount; ++i) everyHost.push_back(i);
    for (int i = 1; i < hostCount; ++i) oneThenEvery.push_back(i);
    const std::vector<Case> cases = {
        {"twenty feeds on one host", oneHost, {}, 6},
        {"twenty feeds on one host, -j 100", oneHost, {"-j", "100"}, 6},
        {"a feed on each of twelve hosts", everyHost, {}, hostCount},
        {"a feed on each of twelve hosts, -j 4", everyHost, {"-j", "4"}, 4},
        {"ten on one host, then one on each of eleven others", oneThenEvery, {}, 6 + 11},
    };
    for (const Case& c : cases) {
        std::vector<std::string> feeds;
        std::string expected;
        for (std::size_t i = 0; i < c.hosts.size(); ++i) {
            feeds.push_back(feed(c.hosts[i], static_cast<int>(i)));
            expected += itemRecord(loopback(2 + c.hosts[i]) + " " + std::to_string(i));
        }
        gate.reset(c.most, static_cast<int>(feeds.size()));
        RunResult r = runFeedbib(withOptions(c.options, feeds));
        EXPECT_EQ(r.out, expected) << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(gate.most(), c.most) << c.name;
        for (const auto& [host, connections] : gate.connectionsByHost())
            EXPECT_LE(connections, 6u) << c.name << ": connections to " << host;
    }
}

TEST_F(ManyHosts, CitationModeKeepsToTheSameLimits) {
    std::vector<std::string> feeds;
    // Eight feeds on one host, then one on each of six others.
    for (int i = 0; i < 14; ++i) feeds.push_back(feed(i < 8 ? 0 : i - 7, i));
    gate.reset(6 + 6, static_cast<int>(feeds.size()));
    RunResult cited = runFeedbib(withOptions({"--cite"}, feeds));
    EXPECT_EQ(cited.err, "");
    EXPECT_EQ(cited.status, 0);
    EXPECT_EQ(gate.most(), 12);
    gate.reset(1, 0);  // nothing held
    RunResult one = runFeedbib(withOptions({"--cite", "-j", "1"}, feeds));
    EXPECT_EQ(cited.out, one.out);
}

// A server whose feeds stall: one never answers, one sends half its body
// and no more, until the test ends; and a feed that answers.
class StalledServer : public FeedTest {
protected:
    void SetUp() override {
        server.server.Get("/silent.xml", [this](const httplib::Request&, httplib::Response& res) {
            holdUntilReleased();
            res.set_content(itemFeed("too late"), "application/rss+xml");
        });
        server.server.Get("/half.xml", [this](const httplib::Request&, httplib::Response& res) {
            const std::string body = itemFeed("half");
            res.set_content_provider(body.size(), "application/rss+xml",
                                     [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0) {
                                             holdUntilReleased();
                                             return false;
                                         }
                                         sink.write(body.data(), body.size() / 2);
                                         return true;
                                     });
        });
        server.server.Get("/good.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(oneItemJournalFeed("patience"), "application/rss+xml");
        });
        // A byte every 200 ms, never idle for long, until released or
        // until the body is out (40 s).
        server.server.Get("/drip.xml", [this](const httplib::Request&, httplib::Response& res) {
            const std::string body = itemFeed("drip");
            res.set_content_provider(body.size(), "application/rss+xml",
                                     [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         std::unique_lock lock(mutex);
                                         if (changed.wait_for(lock, 200ms, [this] { return released; })) return false;
                                         sink.write(body.data() + offset, 1);
                                         return true;
                                     });
        });
        server.start(loopback(2));
    }
    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }
    void holdUntilReleased() {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, 30s, [this] { return released; });
    }

    TestServer server;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
};

TEST_F(StalledServer, AFeedThatMakesNoProgressFailsAfterTheTimeout) {
    for (const std::string path : {"/silent.xml", "/half.xml"}) {
        const std::string url = server.url(path);
        const auto started = std::chrono::steady_clock::now();
        RunResult plain = runFeedbib({"--timeout", "1", url, server.url("/good.xml")});
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(plain.out, loadFailure(url, "the transfer made no progress for 1 second (--timeout)")) << path;
        EXPECT_EQ(plain.status, 1) << path;
        EXPECT_EQ(plain.err, "") << path;
        EXPECT_LT(took, 10s) << path;

        RunResult cited = runFeedbib({"--cite", "--timeout=1", url, server.url("/good.xml")});
        EXPECT_EQ(cited.err, "feedbib: " + url + ": the transfer made no progress for 1 second (--timeout)\n") << path;
        EXPECT_NE(cited.out.find("url = {https://journal.example.org/patience}"), std::string::npos) << path;
        EXPECT_EQ(cited.status, 1) << path;
    }
}

TEST_F(StalledServer, AFeedThatDripsFailsAfterTheLongestTime) {
    const std::string url = server.url("/drip.xml");
    const auto started = std::chrono::steady_clock::now();
    RunResult plain = runFeedbib({"--timeout", "1", "--max-time", "2", url, server.url("/good.xml")});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(plain.out, loadFailure(url, "the transfer took longer than 2 seconds (--max-time)"));
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, "");
    EXPECT_LT(took, 10s);

    RunResult cited = runFeedbib({"--cite", "--max-time=1", url, server.url("/good.xml")});
    EXPECT_EQ(cited.err, "feedbib: " + url + ": the transfer took longer than 1 second (--max-time)\n");
    EXPECT_NE(cited.out.find("url = {https://journal.example.org/patience}"), std::string::npos);
    EXPECT_EQ(cited.status, 1);

    // A feed that finishes within the bound is written as ever.
    RunResult within = runFeedbib({"--max-time", "600", server.url("/good.xml")});
    EXPECT_EQ(within.out, runFeedbib({server.url("/good.xml")}).out);
    EXPECT_EQ(within.status, 0);
}

// An HTTP date, as Retry-After may give one.
std::string httpDate(std::time_t when) {
    std::tm parts{};
    gmtime_r(&when, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// Feeds that answer 429 or 503 with a Retry-After a number of times
// before they answer with the feed; each path counts its requests, and
// every request is noted in order.
class BusyServer : public FeedTest {
protected:
    struct Busy {
        int status;
        std::function<std::string()> retryAfter;
        int times;  // busy answers before the feed
    };

    void SetUp() override {
        const std::map<std::string, Busy> busy = {
            {"/seconds.xml", {503, [] { return std::string("1"); }, 1}},
            {"/date.xml", {429, [] { return httpDate(std::time(nullptr) + 1); }, 1}},
            {"/twice.xml", {429, [] { return std::string("0"); }, 2}},
            {"/thrice.xml", {503, [] { return std::string("0"); }, 3}},
            {"/long.xml", {503, [] { return std::string("120"); }, 1}},
            {"/not-busy.xml", {500, [] { return std::string("1"); }, 1}},
            {"/unreadable.xml", {503, [] { return std::string("soon"); }, 1}},
        };
        for (const auto& [path, how] : busy)
            server.server.Get(path, [this, path, how](const httplib::Request&, httplib::Response& res) {
                int seen = note(path);
                if (seen <= how.times) {
                    res.status = how.status;
                    res.set_header("Retry-After", how.retryAfter());
                    res.set_content("busy", "text/plain");
                    return;
                }
                res.set_content(itemFeed(path.substr(1)), "application/rss+xml");
            });
        server.server.Get("/plain.xml", [this](const httplib::Request&, httplib::Response& res) {
            note("/plain.xml");
            res.set_content(itemFeed("plain"), "application/rss+xml");
        });
        server.start(loopback(3));
    }

    int note(const std::string& path) {
        std::lock_guard lock(mutex);
        order.push_back(path);
        return ++requests[path];
    }

    TestServer server;
    std::mutex mutex;
    std::map<std::string, int> requests;
    std::vector<std::string> order;
};

TEST_F(BusyServer, AShortRetryAfterIsWaitedOutAtMostTwice) {
    struct Case {
        std::string path;
        std::string failure;  // empty: the feed is converted
        int requests;
        std::chrono::milliseconds atLeast;
    };
    const std::vector<Case> cases = {
        {"/seconds.xml", "", 2, 900ms},
        {"/date.xml", "", 2, 0ms},
        {"/twice.xml", "", 3, 0ms},
        {"/thrice.xml", "the server answered with HTTP status 503", 3, 0ms},
        {"/long.xml", "the server answered with HTTP status 503", 1, 0ms},
        {"/not-busy.xml", "the server answered with HTTP status 500", 1, 0ms},
        {"/unreadable.xml", "the server answered with HTTP status 503", 1, 0ms},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(mutex);
            requests.clear();
        }
        const std::string url = server.url(c.path);
        const auto started = std::chrono::steady_clock::now();
        RunResult r = runFeedbib({url});
        const auto took = std::chrono::steady_clock::now() - started;
        if (c.failure.empty()) {
            EXPECT_EQ(r.out, itemRecord(c.path.substr(1))) << c.path;
            EXPECT_EQ(r.status, 0) << c.path;
        } else {
            EXPECT_EQ(r.out, loadFailure(url, c.failure)) << c.path;
            EXPECT_EQ(r.status, 1) << c.path;
        }
        EXPECT_GE(took, c.atLeast) << c.path;
        EXPECT_LT(took, 10s) << c.path;
        std::lock_guard lock(mutex);
        EXPECT_EQ(requests[c.path], c.requests) << c.path;
    }
}

TEST_F(BusyServer, OtherFeedsGoOnWhileOneWaits) {
    // With one transfer at a time, the feed after the busy one is asked for
    // while the busy one waits out its second.
    RunResult plain = runFeedbib({"-j", "1", server.url("/seconds.xml"), server.url("/plain.xml")});
    EXPECT_EQ(plain.out, itemRecord("seconds.xml") + itemRecord("plain"));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(order, (std::vector<std::string>{"/seconds.xml", "/plain.xml", "/seconds.xml"}));
        requests.clear();
        order.clear();
    }
    RunResult cited = runFeedbib({"--cite", server.url("/twice.xml"), server.url("/thrice.xml")});
    EXPECT_EQ(cited.err, "feedbib: " + server.url("/thrice.xml") + ": the server answered with HTTP status 503\n");
    EXPECT_EQ(cited.status, 1);
}

// Many feeds, some of them large enough to go through temporary files,
// loaded with far more jobs than the open-file limit can hold at once.
class FewDescriptors : public FeedTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            auto server = std::make_unique<TestServer>();
            server->server.Get(R"(/feed/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
                const int n = std::stoi(req.matches[1].str());
                // Every fifth feed is padded to a MiB: together they are more
                // than what is kept in memory.
                std::string items = n % 5 == 0 ? std::string(std::size_t{1} << 20, ' ') : std::string();
                for (int k = 0; k < 3; ++k) items += "<item><title>" + std::to_string(n) + "</title></item>\n";
                res.set_content(rss(items), "application/rss+xml");
            });
            server->server.set_keep_alive_max_count(1000);
            server->start(loopback(4 + i));
            servers.push_back(std::move(server));
        }
    }
    std::vector<std::unique_ptr<TestServer>> servers;
};

TEST_F(FewDescriptors, NoOpenFileLimitChangesTheOutput) {
    std::vector<std::string> feeds;
    for (int n = 0; n < 120; ++n)
        feeds.push_back(servers[static_cast<std::size_t>(n % 4)]->url("/feed/" + std::to_string(n)));
    RunResult reference = runFeedbib(withOptions({"-j", "1"}, feeds));
    ASSERT_EQ(reference.status, 0) << reference.out.substr(0, 400);
    RunOptions few;
    few.openFileLimit = 40;
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-j", "1000"}, std::vector<std::string>{}}) {
        RunResult r = runFeedbib(withOptions(options, feeds), few);
        EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 400 ? r.out.size() - 400 : 0);
        EXPECT_TRUE(r.out == reference.out) << "the output differs from that of -j 1";
        EXPECT_EQ(r.err, "");
    }
    RunResult cited = runFeedbib(withOptions({"--cite", "-j", "1000"}, feeds), few);
    EXPECT_EQ(cited.err, "");
    EXPECT_EQ(cited.status, 0);
}

}  // namespace

namespace {

// Under the lowest open-file limits a run either converts its feed or
// fails it in words that say the descriptors ran out, never as a server
// that could not be reached.
TEST_F(FewDescriptors, ALimitTooLowToConnectSaysSo) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' runtime takes descriptors of its own";
#endif
    const std::string url = servers[0]->url("/feed/1");
    bool sawConnectionMessage = false;
    for (long limit = 4; limit <= 16; ++limit) {
        RunOptions few;
        few.openFileLimit = limit;
        for (const bool cite : {false, true}) {
            RunResult r = runFeedbib(cite ? std::vector<std::string>{"--cite", "--no-cache", url}
                                          : std::vector<std::string>{url},
                                     few);
            const std::string said = r.out + r.err;
            EXPECT_EQ(said.find("Couldn't connect"), std::string::npos) << limit << ": " << said;
            if (r.status == 0) continue;
            EXPECT_NE(said.find("Too many open files"), std::string::npos) << limit << ": " << said;
            if (said.find("no file descriptor was left for a connection (ulimit -n): Too many open files") !=
                std::string::npos)
                sawConnectionMessage = true;
        }
    }
    // Some limit leaves the loader its pipe but no socket.
    EXPECT_TRUE(sawConnectionMessage);
}

}  // namespace
