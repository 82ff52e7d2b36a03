// Broken and hostile servers, all on 127.0.0.1 and started by the test:
// redirect loops, bodies cut short, bodies that lie about their encoding,
// a gzip bomb (256 MiB of zeros in 256 KiB) and an empty body. Each ends in the two load-error records.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include "gzip_support.hpp"

#include <filesystem>

namespace {

// Runs the program against a local server and compares what it prints with the expected error
// records. One fixture serves answers that break in transfer, decoding or parsing; the other
// serves a redirect and an error status, each with a readable feed behind it. Both register their
// routes before starting the server, and the tests build their URLs from it afterwards.
const std::string feed = rss("<item><title>A</title></item>");

class HostileServer : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.url("/loop"), 302);
        });
        server.server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            // Promises 1000 bytes, sends 100, then drops the connection.
            res.set_content_provider(1000, "application/rss+xml",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The first call, at offset 0, sends 100 bytes; the next
                                         // comes at offset 100 and returns false, which ends the
                                         // transfer with 1000 - 100 = 900 bytes owed, the number
                                         // in the expected message. `feed` must hold at least 100
                                         // bytes for the write.
                                         if (offset > 0) return false;
                                         sink.write(feed.data(), 100);
                                         return true;
                                     });
        });
        server.server.Get("/fake-gzip", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(feed, "application/rss+xml");
        });
        server.server.Get("/bomb", [](const httplib::Request&, httplib::Response& res) {
            // Static, so it is compressed once, on the first request. 1 << 28 is 256 MiB, fed to
            // zlib as 256 pieces of 1 MiB; at roughly 1000 to 1 it is far past the limit of 100.
            static const std::string bomb = gzipZeros(std::size_t{1} << 28);
            res.set_header("Content-Encoding", "gzip");
            res.set_content(bomb, "application/rss+xml");
        });
        server.server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "application/rss+xml");
        });
        server.start();
    }
    TestServer server;
};

TEST_F(HostileServer, BrokenAnswersGiveTheLoadErrorRecords) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/loop", "Maximum (20) redirects followed"},
        {"/cut", "transfer closed with 900 bytes remaining to read"},
        {"/fake-gzip", "Error while processing content unencoding: incorrect header check"},
        {"/bomb", "the response inflates to more than 100 times its compressed size"},
        {"/empty", "the document is empty"},
    };
    for (const auto& [path, description] : cases) {
        const std::string url = server.url(path);
        // The second URL has no route: the comparison holds only if the run stops at the first
        // failed load and prints nothing about the second.
        RunResult r = runFeedbib({url, server.url("/never-asked")});
        EXPECT_EQ(r.out, loadFailure(url, description)) << path;
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "") << path;
    }
}

// Refusals tested against targets that would be read if the refusal were
// gone: a well-formed feed that holds a marker, which must never show.
class HostileTargets : public testing::Test {
protected:
    void SetUp() override {
        target = dir + "/target.xml";
        writeFile(target, rss("<item><title>" + marker + "</title></item>"));
        server.server.Get("/to-file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file://" + target, 302);
        });
        server.server.Get("/bad-request", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 400;
            // A readable feed under an error status: a client that looked only at the body would
            // print the marker.
            res.set_content(rss("<item><title>" + marker + "</title></item>"), "application/rss+xml");
        });
        server.start();
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
    const std::string marker = "MARKER-never-shown";
    std::string dir = makeTempDir();
    std::string target;
    // Declared last and so destroyed first, before the strings its handlers read through `this`.
    TestServer server;
};

TEST_F(HostileTargets, ARedirectToAFileUrlNeverReadsTheFile) {
    // The file reads as a feed by itself.
    ASSERT_NE(runFeedbib({"file://" + target}).out.find(marker), std::string::npos);
    const std::string url = server.url("/to-file");
    RunResult r = runFeedbib({url});
    EXPECT_EQ(r.out.find(marker), std::string::npos) << r.out;
    // rfind from position 0 can match only at the start, so the output must begin with this
    // record; the description after it is left open.
    EXPECT_EQ(r.out.rfind(errorRecord("Invalid XML document at " + url), 0), 0u) << r.out;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(HostileTargets, AStatusOfExactly400IsAFailedLoad) {
    const std::string url = server.url("/bad-request");
    RunResult r = runFeedbib({url});
    EXPECT_EQ(r.out, loadFailure(url, "the server answered with HTTP status 400"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

}  // namespace
