// Broken and hostile servers, all on 127.0.0.1 and started by the test:
// redirect loops, bodies cut short, bodies that lie about their encoding,
// a gzip bomb (256 MiB of zeros in 256 KiB) and an empty body. Each ends in the two load-error records.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include "gzip_support.hpp"

namespace {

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
        RunResult r = runFeedbib({url, server.url("/never-asked")});
        EXPECT_EQ(r.out, loadFailure(url, description)) << path;
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_EQ(r.err, "") << path;
    }
}

}  // namespace
