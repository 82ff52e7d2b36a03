// Requests to a web API made politely, against a server on 127.0.0.1: a
// few open at once per pool and the first alone, the rate limit the
// answers state, Retry-After waited out, the bound on an answer, the time
// limit, and the headers every request carries.
#include "io/api_client.hpp"

#include "http_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace feedbib::io {
namespace {

using Clock = std::chrono::steady_clock;

// The User-Agent set here is the string the header test compares word for word. A test that needs
// tighter limits changes its own copy.
ApiSettings testSettings() {
    ApiSettings settings;
    settings.userAgent = "feedbib/test (mailto:jane@example.org)";
    return settings;
}

// Turns the callback into a plain return value: the callback captures the local promise by
// reference, which holds because the function blocks on the future until the promise is set.
Result<ApiAnswer> getNow(ApiClient& client, const std::string& url, const std::string& pool = "api") {
    std::promise<Result<ApiAnswer>> answer;
    client.get(url, "application/json", pool, [&](Result<ApiAnswer> outcome) { answer.set_value(std::move(outcome)); });
    return answer.get_future().get();
}

// Many requests at once, waited for together.
std::vector<Result<ApiAnswer>> getAll(ApiClient& client, const std::vector<std::string>& urls) {
    // The vector gets its full size before the first request, so no promise moves while a callback
    // may still write to it. Callback i sets only promise i, so answers may finish in any order
    // and the outcomes still stand in the order of the urls.
    std::vector<std::promise<Result<ApiAnswer>>> answers(urls.size());
    for (std::size_t i = 0; i < urls.size(); ++i)
        client.get(urls[i], "application/json", "api",
                   [&answers, i](Result<ApiAnswer> outcome) { answers[i].set_value(std::move(outcome)); });
    std::vector<Result<ApiAnswer>> outcomes;
    for (auto& answer : answers) outcomes.push_back(answer.get_future().get());
    return outcomes;
}

// What the server saw: when each request came and how many were open.
struct Visits {
    // Handlers run on several server threads, so enter and leave take this lock. The tests read
    // the fields without it once the answers are in, because each handler calls leave before its
    // response is sent.
    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    int open = 0;
    int mostOpen = 0;
    int firstAloneFor = 0;  // requests that came while the first was still open

    void enter() {
        std::lock_guard lock(mutex);
        // Checked before this arrival is recorded: one arrival and one open means that exactly one
        // request came earlier and has not left. Later arrivals find a longer list, so the count
        // ends at 0 or 1.
        if (arrivals.size() == 1 && open == 1) ++firstAloneFor;
        arrivals.push_back(Clock::now());
        // The entering request is counted before the comparison, so a single visitor gives a most
        // of 1.
        mostOpen = std::max(mostOpen, ++open);
    }
    void leave() {
        std::lock_guard lock(mutex);
        --open;
    }
};

TEST(ApiClient, KeepsAtMostThreeRequestsOpenAndTheFirstAlone) {
    TestServer server;
    Visits visits;
    server.server.Get(R"(/works/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        visits.enter();
        // Holds each request open long enough for others to overlap it; with instant answers
        // mostOpen might stay below 3 even if the client allowed more.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        response.set_content("{\"n\":" + request.matches[1].str() + "}", "application/json");
        visits.leave();
    });
    // More threads than the ten requests, so the bound seen in mostOpen comes from the client and
    // not from the server's queue.
    server.server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    server.start();
    ApiClient client(testSettings());
    std::vector<std::string> urls;
    for (int i = 0; i < 10; ++i) urls.push_back(server.url("/works/" + std::to_string(i)));
    std::vector<Result<ApiAnswer>> outcomes = getAll(client, urls);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        ASSERT_TRUE(outcomes[i].ok()) << outcomes[i].message();
        EXPECT_EQ(outcomes[i]->status, 200);
        // The number echoed from the path shows that each answer reached the callback of its own
        // request.
        EXPECT_EQ(outcomes[i]->body, "{\"n\":" + std::to_string(i) + "}");
    }
    // Equality checks both sides: never more than three open, and three really used once the first
    // has been answered.
    EXPECT_EQ(visits.mostOpen, 3);
    EXPECT_EQ(visits.firstAloneFor, 0);
}

TEST(ApiClient, StartsNoMoreInAnIntervalThanTheLastAnswerAllows) {
    TestServer server;
    Visits visits;
    server.server.Get(R"(/works/(\d+))", [&](const httplib::Request&, httplib::Response& response) {
        visits.enter();
        // The client can learn this limit only from an answer: four starts in each second.
        response.set_header("X-Rate-Limit-Limit", "4");
        response.set_header("X-Rate-Limit-Interval", "1s");
        response.set_content("{}", "application/json");
        visits.leave();
    });
    server.start();
    ApiClient client(testSettings());
    std::vector<std::string> urls;
    for (int i = 0; i < 9; ++i) urls.push_back(server.url("/works/" + std::to_string(i)));
    for (const Result<ApiAnswer>& outcome : getAll(client, urls)) ASSERT_TRUE(outcome.ok());
    // Any four requests after the first span at least the interval (less the
    // jitter of their arrival).
    ASSERT_EQ(visits.arrivals.size(), 9u);
    // With nine arrivals i runs from 0 to 4, comparing the first with the fifth and so on up to
    // the fifth with the ninth. All nine therefore take about two seconds.
    for (std::size_t i = 0; i + 4 < visits.arrivals.size(); ++i)
        EXPECT_GE(visits.arrivals[i + 4] - visits.arrivals[i], std::chrono::milliseconds(950)) << i;
}

TEST(ApiClient, WaitsOutRetryAfterAtMostTwice) {
    TestServer server;
    Visits busy;
    Visits tooBusy;
    // A plain int is enough: getNow has one request to this path under way, a repeat follows the
    // answer before it, and the locks in leave and enter order one visit's access before the next.
    int busyCount = 0;
    server.server.Get("/busy-once", [&](const httplib::Request&, httplib::Response& response) {
        busy.enter();
        if (busyCount++ == 0) {
            response.status = 429;
            response.set_header("Retry-After", "1");
        } else {
            response.set_content("{\"ok\":true}", "application/json");
        }
        busy.leave();
    });
    server.server.Get("/always-busy", [&](const httplib::Request&, httplib::Response& response) {
        tooBusy.enter();
        response.status = 503;
        // Zero seconds lets the repeats follow at once, so the number of attempts can be counted
        // without a slow test.
        response.set_header("Retry-After", "0");
        response.set_content("Service Unavailable", "text/plain");
        tooBusy.leave();
    });
    server.server.Get("/later", [](const httplib::Request&, httplib::Response& response) {
        response.status = 429;
        // An hour is longer than the client is willing to wait, so the 429 itself is expected
        // back.
        response.set_header("Retry-After", "3600");
    });
    server.server.Get("/no-retry-after", [](const httplib::Request&, httplib::Response& response) {
        response.status = 503;
    });
    server.start();
    ApiClient client(testSettings());

    Result<ApiAnswer> once = getNow(client, server.url("/busy-once"));
    ASSERT_TRUE(once.ok()) << once.message();
    EXPECT_EQ(once->status, 200);
    EXPECT_EQ(once->body, "{\"ok\":true}");
    ASSERT_EQ(busy.arrivals.size(), 2u);
    // Ten milliseconds less than the stated second leave room for jitter in the arrivals.
    EXPECT_GE(busy.arrivals[1] - busy.arrivals[0], std::chrono::milliseconds(990));

    Result<ApiAnswer> always = getNow(client, server.url("/always-busy"));
    ASSERT_TRUE(always.ok()) << always.message();
    // When the repeats are used up, the last answer is still an ok result that carries its status.
    // Its body is empty although the server sent text with the 503.
    EXPECT_EQ(always->status, 503);
    EXPECT_EQ(always->body, "");
    // The first attempt and two repeats.
    EXPECT_EQ(tooBusy.arrivals.size(), 3u);

    for (const char* path : {"/later", "/no-retry-after"}) {
        Clock::time_point asked = Clock::now();
        Result<ApiAnswer> answer = getNow(client, server.url(path));
        ASSERT_TRUE(answer.ok()) << path;
        EXPECT_EQ(answer->status, std::string(path) == "/later" ? 429 : 503) << path;
        // A generous bound, but far below the 3600 seconds asked for, so it fails if the client
        // waits them out.
        EXPECT_LT(Clock::now() - asked, std::chrono::seconds(30)) << path;
    }
}

TEST(ApiClient, ReadsRetryAfterAsAnHttpDate) {
    TestServer server;
    Visits visits;
    int count = 0;
    server.server.Get("/busy", [&](const httplib::Request&, httplib::Response& response) {
        visits.enter();
        if (count++ == 0) {
            response.status = 503;
            char date[64];
            // An HTTP date has whole seconds only, so part of the current second is lost. Asked at
            // 10.9, the date says 12, which is 1.1 seconds away; one second ahead could leave
            // almost no wait to measure.
            std::time_t when = std::time(nullptr) + 2;
            std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", std::gmtime(&when));
            response.set_header("Retry-After", date);
        } else {
            response.set_content("{}", "application/json");
        }
        visits.leave();
    });
    server.start();
    ApiClient client(testSettings());
    Result<ApiAnswer> answer = getNow(client, server.url("/busy"));
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer->status, 200);
    ASSERT_EQ(visits.arrivals.size(), 2u);
    // The wait is between one and two seconds, depending on where in a second the request fell;
    // 900 ms is the shorter one less some jitter.
    EXPECT_GE(visits.arrivals[1] - visits.arrivals[0], std::chrono::milliseconds(900));
}

TEST(ApiClient, BoundsAnAnswerAndTheTimeARequestTakes) {
    TestServer server;
    server.server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(2000, 'x'), "application/json");
    });
    server.server.Get("/just-fits", [](const httplib::Request&, httplib::Response& response) {
        // Exactly the bound of 1000 set below, which still has to pass.
        response.set_content(std::string(1000, 'x'), "application/json");
    });
    server.server.Get("/big-error", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content(std::string(5000, 'x'), "text/plain");
    });
    server.server.Get("/stall", [](const httplib::Request&, httplib::Response& response) {
        // Longer than the one-second time limit set below, so the client gives up before the
        // answer is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        response.set_content("{}", "application/json");
    });
    server.start();
    ApiSettings settings = testSettings();
    settings.largestBody = 1000;
    settings.timeoutSeconds = 1;
    ApiClient client(settings);

    Result<ApiAnswer> big = getNow(client, server.url("/big"));
    ASSERT_FALSE(big.ok());
    EXPECT_EQ(big.message(), "answer too large");
    Result<ApiAnswer> fits = getNow(client, server.url("/just-fits"));
    ASSERT_TRUE(fits.ok()) << fits.message();
    EXPECT_EQ(fits->body.size(), 1000u);
    Result<ApiAnswer> error = getNow(client, server.url("/big-error"));
    // The body of 5000 bytes is over the bound, yet the caller learns of the 404 and not of a body
    // too large.
    ASSERT_TRUE(error.ok()) << error.message();
    EXPECT_EQ(error->status, 404);
    Result<ApiAnswer> stall = getNow(client, server.url("/stall"));
    // An HTTP error status is an answer, but a request without an answer in time is a failed
    // result with a message.
    ASSERT_FALSE(stall.ok());
    EXPECT_EQ(stall.message(), "timed out");
}

TEST(ApiClient, SaysWhenNoConnectionCanBeMade) {
    // A port that was free a moment ago, and that nobody listens on.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays zero, which asks the system to pick a free one; getsockname then reads back
    // which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);
    // The socket was bound but never listened, and is closed by now, so a connection to its port
    // is refused. The port is kept in network byte order, hence ntohs.
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/works/1";
    ApiClient client(testSettings());
    Result<ApiAnswer> answer = getNow(client, url);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.message(), "cannot connect");
}

TEST(ApiClient, SendsItsUserAgentAndAcceptAndLetsACallbackAskAgain) {
    TestServer server;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> seen;
    server.server.Get(R"(/(\w+))", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        seen.emplace_back(request.get_header_value("User-Agent"), request.get_header_value("Accept"));
        response.status = request.matches[1] == "first" ? 404 : 200;
    });
    server.start();
    ApiClient client(testSettings());
    std::promise<long> second;
    // The second request is made from inside the first one's callback, so get must be callable
    // there; a client that held a lock across the callback could hang here. What the callbacks
    // capture by reference lives until the second answer, which the test waits for.
    client.get(server.url("/first"), "application/json", "one", [&](Result<ApiAnswer> first) {
        EXPECT_EQ(first->status, 404);
        // A failure becomes -1, which no HTTP status can equal, so the comparison with 200 reports
        // it.
        client.get(server.url("/second"), "application/vnd.api+json", "two",
                   [&](Result<ApiAnswer> answer) { second.set_value(answer.ok() ? answer->status : -1); });
    });
    EXPECT_EQ(second.get_future().get(), 200);
    std::lock_guard lock(mutex);
    // The order is fixed, since the second request is not made until the first is answered.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "feedbib/test (mailto:jane@example.org)");
    EXPECT_EQ(seen[0].second, "application/json");
    EXPECT_EQ(seen[1].second, "application/vnd.api+json");
}

}  // namespace
}  // namespace feedbib::io
