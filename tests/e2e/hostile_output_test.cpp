// Standard output that fails in the middle of a run: a pipe whose reader
// goes away. No crash, a non-zero status, nothing on standard error, and
// the records written before the failure arrive whole.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <fcntl.h>
#include <future>
#include <thread>
#include <unistd.h>

namespace {

class HostileOutput : public FeedTest {};

TEST_F(HostileOutput, AReaderThatGoesAwayEndsTheRunWithStatusOne) {
    const std::string first = "@article{FixMe,\ntitle = {A}\n}\n\n";
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);

    // The second feed is served only once the reader has taken the first
    // record and closed its end, so the next write meets a closed pipe.
    std::promise<void> readerGone;
    std::shared_future<void> gone = readerGone.get_future().share();
    TestServer server;
    server.server.Get("/second.xml", [gone](const httplib::Request&, httplib::Response& res) {
        gone.wait();
        res.set_content(rss("<item><title>B</title></item>"), "application/rss+xml");
    });
    server.start();

    std::string received;
    std::thread reader([&] {
        char buffer[256];
        while (received.size() < first.size()) {
            ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        close(pipeEnds[0]);
        readerGone.set_value();
    });
    RunOptions options;
    options.stdoutFd = pipeEnds[1];
    RunResult r = runFeedbib({put("first.xml", rss("<item><title>A</title></item>")), server.url("/second.xml"),
                              put("third.xml", rss("<item><title>C</title></item>"))},
                             options);
    reader.join();
    EXPECT_EQ(received, first);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

}  // namespace
