// The one multi loop of the io folder under a policy of the test's own,
// against servers on 127.0.0.2 and 127.0.0.3: the connections it allows
// to one host, a handle the policy sends again when it ends, a transfer
// the policy ends past its own bound, a start held back until the
// policy's time, a policy that throws, and a stop while transfers run.
#include "transfer_loop.hpp"

#include "http_server.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace feedbib::io {
namespace {

using Clock = TransferLoop::Clock;

// What a server saw: requests, and the most open at once.
struct Visits {
    std::mutex mutex;
    int requests = 0;
    int open = 0;
    int mostOpen = 0;

    void enter() {
        std::lock_guard lock(mutex);
        ++requests;
        mostOpen = std::max(mostOpen, ++open);
    }
    void leave() {
        std::lock_guard lock(mutex);
        --open;
    }
};

// A server whose /slow answers after 150 ms and whose /stall sends nothing
// until the test lets it go.
class StandIn {
public:
    explicit StandIn(const std::string& address) {
        server_.server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            visits.enter();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            response.set_content("slow", "text/plain");
            visits.leave();
        });
        server_.server.Get("/fast", [this](const httplib::Request&, httplib::Response& response) {
            visits.enter();
            response.set_content("fast", "text/plain");
            visits.leave();
        });
        server_.server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
            visits.enter();
            for (int i = 0; i < 500 && !released_.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            response.set_content("late", "text/plain");
            visits.leave();
        });
        server_.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
        server_.start(address);
    }
    ~StandIn() { released_.store(true); }

    std::string url(const std::string& path) const { return server_.url(path); }

    Visits visits;

private:
    std::atomic<bool> released_{false};
    TestServer server_;
};

// One transfer of the test policy.
struct Planned {
    std::string url;
    Clock::duration notBefore{};  // from the policy's first round
    int again = 0;                // times the handle is sent again when it ends
};

struct Ended {
    std::string url;
    CURLcode rc;
    bool overdue;  // ended by the policy's bound, not by libcurl
    Clock::duration startedAfter;
};

// Starts each planned transfer once its time has come, sends handles again
// as planned, ends those running past `bound`, and notes every call.
class TestPolicy : public TransferLoop::Policy {
public:
    TestPolicy(std::vector<Planned> plan, long perHost) : plan_(std::move(plan)), perHost_(perHost) {}
    ~TestPolicy() override {
        for (auto& [handle, running] : running_) curl_easy_cleanup(handle);
    }

    std::optional<Clock::duration> bound;
    int throwOnRound = 0;  // the round whose start throws; 0: none

    void begin(TransferLoop& loop) override { loop.limitConnections(perHost_); }

    std::optional<Clock::time_point> startDue(TransferLoop& loop, Clock::time_point now) override {
        std::lock_guard lock(mutex_);
        ++rounds_;
        if (rounds_ == 1) first_ = now;
        if (rounds_ == throwOnRound) throw std::runtime_error("the policy failed");
        std::optional<Clock::time_point> due;
        for (std::size_t i = next_; i < plan_.size() && next_ == i; ++i) {
            const Clock::time_point at = first_ + plan_[i].notBefore;
            if (at > now) {
                due = at;
                break;
            }
            CURL* handle = curl_easy_init();
            curl_easy_setopt(handle, CURLOPT_URL, plan_[i].url.c_str());
            curl_easy_setopt(
                handle, CURLOPT_WRITEFUNCTION,
                +[](char*, std::size_t size, std::size_t count, void*) { return size * count; });
            running_[handle] = Running{i, plan_[i].again, now};
            EXPECT_TRUE(loop.add(handle).ok());
            ++next_;
        }
        return due;
    }

    void ended(TransferLoop& loop, CURL* handle, CURLcode rc) override {
        std::lock_guard lock(mutex_);
        Running& running = running_.at(handle);
        if (running.againLeft > 0) {
            --running.againLeft;
            EXPECT_TRUE(loop.add(handle).ok());
            return;
        }
        note(handle, rc, false);
    }

    std::optional<Clock::time_point> endOverdue(TransferLoop& loop, Clock::time_point now) override {
        std::lock_guard lock(mutex_);
        if (!bound) return std::nullopt;
        std::optional<Clock::time_point> due;
        std::vector<CURL*> overdue;
        for (auto& [handle, running] : running_)
            if (now - running.startedAt >= *bound)
                overdue.push_back(handle);
            else if (!due || running.startedAt + *bound < *due)
                due = running.startedAt + *bound;
        for (CURL* handle : overdue) {
            loop.remove(handle);
            note(handle, CURLE_OK, true);
        }
        return due;
    }

    void broke(std::exception_ptr why) override {
        std::lock_guard lock(mutex_);
        try {
            std::rethrow_exception(why);
        } catch (const std::exception& exception) {
            broken_ = exception.what();
        }
        runningWhenBroken_ = running_.size();
        changed_.notify_all();
    }

    void released() override {
        std::lock_guard lock(mutex_);
        released_ = true;
    }

    // Waits until `count` transfers have ended, or the loop broke.
    void waitForEnds(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ended_.size() >= count || !broken_.empty(); });
    }

    std::vector<Ended> ends() {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    std::string broken() {
        std::lock_guard lock(mutex_);
        return broken_;
    }
    std::size_t runningWhenBroken() {
        std::lock_guard lock(mutex_);
        return runningWhenBroken_;
    }
    bool wasReleased() {
        std::lock_guard lock(mutex_);
        return released_;
    }
    int rounds() {
        std::lock_guard lock(mutex_);
        return rounds_;
    }

private:
    struct Running {
        std::size_t index;
        int againLeft;
        Clock::time_point startedAt;
    };

    void note(CURL* handle, CURLcode rc, bool overdue) {
        const Running& running = running_.at(handle);
        ended_.push_back(Ended{plan_[running.index].url, rc, overdue, running.startedAt - first_});
        running_.erase(handle);
        curl_easy_cleanup(handle);
        changed_.notify_all();
    }

    std::vector<Planned> plan_;
    long perHost_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<CURL*, Running> running_;
    std::vector<Ended> ended_;
    std::size_t next_ = 0;
    int rounds_ = 0;
    Clock::time_point first_;
    std::string broken_;
    std::size_t runningWhenBroken_ = 0;
    bool released_ = false;
};

TEST(TransferLoop, KeepsToTheConnectionsAllowedToOneHost) {
    const struct {
        long perHost;
        int toSecond;  // transfers to the first host; as many go to the second when not 0
        int toThird;
        int mostOpenAtSecond;
        int mostOpenAtThird;
    } cases[] = {
        {1, 4, 0, 1, 0},
        {2, 6, 0, 2, 0},
        {3, 3, 0, 3, 0},
        // The limit is each host's: two hosts take twice as many at once.
        {2, 4, 4, 2, 2},
        {1, 3, 3, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("per host " + std::to_string(c.perHost) + ", " + std::to_string(c.toSecond) + " and " +
                     std::to_string(c.toThird));
        StandIn second("127.0.0.2");
        StandIn third("127.0.0.3");
        std::vector<Planned> plan;
        for (int i = 0; i < c.toSecond; ++i) plan.push_back({second.url("/slow")});
        for (int i = 0; i < c.toThird; ++i) plan.push_back({third.url("/slow")});
        TestPolicy policy(plan, c.perHost);
        TransferLoop loop;
        loop.start(policy);
        policy.waitForEnds(plan.size());
        loop.stop();
        for (const Ended& end : policy.ends()) EXPECT_EQ(end.rc, CURLE_OK) << end.url;
        EXPECT_EQ(policy.ends().size(), plan.size());
        EXPECT_EQ(second.visits.mostOpen, c.mostOpenAtSecond);
        EXPECT_EQ(third.visits.mostOpen, c.mostOpenAtThird);
        EXPECT_EQ(second.visits.requests, c.toSecond);
        EXPECT_EQ(third.visits.requests, c.toThird);
    }
}

TEST(TransferLoop, RunsAHandleAgainThatThePolicyAddsWhenItEnds) {
    StandIn server("127.0.0.2");
    TestPolicy policy({{server.url("/fast"), {}, 2}, {server.url("/fast")}}, 2);
    TransferLoop loop;
    loop.start(policy);
    policy.waitForEnds(2);
    loop.stop();
    ASSERT_EQ(policy.ends().size(), 2u);
    for (const Ended& end : policy.ends()) EXPECT_EQ(end.rc, CURLE_OK);
    // The first handle went three times, the second once.
    EXPECT_EQ(server.visits.requests, 4);
}

TEST(TransferLoop, TheTransfersThePolicyEndsLeaveAndTheOthersGoOn) {
    StandIn server("127.0.0.2");
    TestPolicy policy({{server.url("/stall")}, {server.url("/slow")}}, 2);
    policy.bound = std::chrono::milliseconds(400);
    TransferLoop loop;
    loop.start(policy);
    policy.waitForEnds(2);
    loop.stop();
    std::map<std::string, Ended> ends;
    for (const Ended& end : policy.ends()) ends.emplace(end.url, end);
    ASSERT_EQ(ends.size(), 2u);
    // The slow one ends by itself; the stalled one by the bound, without a
    // wake from outside: the policy's deadline woke the loop.
    EXPECT_FALSE(ends.at(server.url("/slow")).overdue);
    EXPECT_EQ(ends.at(server.url("/slow")).rc, CURLE_OK);
    EXPECT_TRUE(ends.at(server.url("/stall")).overdue);
}

TEST(TransferLoop, StartsNothingBeforeThePolicysTime) {
    StandIn server("127.0.0.2");
    const auto later = std::chrono::milliseconds(300);
    TestPolicy policy({{server.url("/fast")}, {server.url("/fast"), later}}, 2);
    TransferLoop loop;
    loop.start(policy);
    policy.waitForEnds(2);
    loop.stop();
    const std::vector<Ended> ends = policy.ends();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_LT(ends[0].startedAfter, later);
    EXPECT_GE(ends[1].startedAfter, later);
    EXPECT_EQ(server.visits.requests, 2);
}

TEST(TransferLoop, APolicyThatThrowsIsToldWithItsTransfersStillOn) {
    StandIn server("127.0.0.2");
    TestPolicy policy({{server.url("/stall")}}, 2);
    policy.throwOnRound = 3;
    TransferLoop loop;
    loop.start(policy);
    policy.waitForEnds(1);
    loop.stop();
    EXPECT_EQ(policy.broken(), "the policy failed");
    EXPECT_EQ(policy.runningWhenBroken(), 1u);
    EXPECT_TRUE(policy.wasReleased());
    EXPECT_TRUE(policy.ends().empty());
}

TEST(TransferLoop, StopEndsTheLoopWhileTransfersRunAndCallsThePolicyNoMore) {
    StandIn server("127.0.0.2");
    TestPolicy policy({{server.url("/stall")}, {server.url("/stall")}}, 2);
    TransferLoop loop;
    loop.start(policy);
    for (int i = 0; i < 1000 && server.visits.requests < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.visits.requests, 2);
    loop.stop();
    EXPECT_TRUE(loop.stopping());
    EXPECT_TRUE(policy.wasReleased());
    const int rounds = policy.rounds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(policy.rounds(), rounds);
    EXPECT_TRUE(policy.ends().empty());
    EXPECT_TRUE(policy.broken().empty());
}

}  // namespace
}  // namespace feedbib::io
