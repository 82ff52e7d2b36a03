// Where feeds come from: file URLs, plain paths, standard input and HTTP.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <zlib.h>

namespace {

const std::string feed = rss("<item><title>A</title><link>http://x/a</link></item><item><title>B</title></item>");
const std::string records =
    "@article{FixMe,\ntitle = {A},\nurl = {http://x/a}\n}\n\n@article{FixMe,\ntitle = {B}\n}\n\n";

std::string gzip(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, data.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

TEST_F(FeedTest, FileUrlPlainPathRelativePathAndStandardInputGiveTheSameRecords) {
    std::string path = put("feed.xml", feed);
    mkdir((dir + "/sub dir").c_str(), 0755);
    writeFile(dir + "/sub dir/feed.xml", feed);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"file://" + path}, {path}, {"feed.xml"}, {"./feed.xml"}, {"sub%20dir/feed.xml"}}) {
        RunOptions options;
        options.workingDirectory = dir;
        RunResult r = runFeedbib(arguments, options);
        EXPECT_EQ(r.out, records) << arguments[0];
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
    RunOptions fromStdin;
    fromStdin.input = feed;
    RunResult r = runFeedbib({"-"}, fromStdin);
    EXPECT_EQ(r.out, records);
    EXPECT_EQ(r.status, 0);
}

TEST_F(FeedTest, AFileThatCanBeReadOnlyOnceIsReadWhole) {
    // /dev/stdin is a pipe here: it cannot be opened a second time to
    // convert what was checked.
    RunOptions options;
    options.input = feed;
    RunResult r = runFeedbib({"/dev/stdin"}, options);
    EXPECT_EQ(r.out, records);
    EXPECT_EQ(r.status, 0);
}

TEST_F(FeedTest, ADirectoryIsNoDocument) {
    RunResult r = runFeedbib({dir});
    EXPECT_EQ(r.out, errorRecord("Invalid XML document at " + dir) +
                         errorRecord("NSXMLDocument returned error cannot read " + dir + ": Is a directory"));
}

TEST_F(FeedTest, MessagesQuoteARelativePathAsGiven) {
    RunOptions options;
    options.workingDirectory = dir;
    RunResult r = runFeedbib({"missing.xml"}, options);
    EXPECT_EQ(r.out, errorRecord("Invalid XML document at missing.xml") +
                         errorRecord("NSXMLDocument returned error cannot open " + dir + "/missing.xml: No such file or directory"));
    EXPECT_EQ(r.status, 1);
}

class HttpFeeds : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/feed.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(feed, "application/rss+xml");
        });
        server.server.Get("/gzip.xml", [](const httplib::Request& req, httplib::Response& res) {
            accepted = req.get_header_value("Accept-Encoding");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzip(feed), "application/rss+xml");
        });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(server.url("/feed.xml"), 301);
        });
        server.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname", 302);
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<rss><channel><item><title>not this</title></item></channel></rss>", "text/xml");
        });
        server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server.start();
    }
    TestServer server;
    static inline std::string accepted;
};

TEST_F(HttpFeeds, FeedsLoadOverHttpWithRedirectsAndCompression) {
    EXPECT_EQ(runFeedbib({server.url("/feed.xml")}).out, records);
    EXPECT_EQ(runFeedbib({server.url("/moved")}).out, records);
    RunResult compressed = runFeedbib({server.url("/gzip.xml")});
    EXPECT_EQ(compressed.out, records);
    EXPECT_NE(accepted.find("gzip"), std::string::npos) << accepted;
}

TEST_F(HttpFeeds, AnErrorStatusIsAFailedLoadThatNamesTheStatus) {
    std::string url = server.url("/missing");
    RunResult r = runFeedbib({url, server.url("/feed.xml")});
    EXPECT_EQ(r.out, errorRecord("Invalid XML document at " + url) +
                         errorRecord("NSXMLDocument returned error the server answered with HTTP status 404"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(runFeedbib({server.url("/broken")}).out,
              errorRecord("Invalid XML document at " + server.url("/broken")) +
                  errorRecord("NSXMLDocument returned error the server answered with HTTP status 500"));
}

TEST_F(HttpFeeds, ARedirectToAFileUrlIsRefused) {
    std::string url = server.url("/to-file");
    RunResult r = runFeedbib({url});
    EXPECT_EQ(r.out.rfind(errorRecord("Invalid XML document at " + url) +
                              "@article{error,\ntitle = {*** ERROR *** NSXMLDocument returned error ",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(r.status, 1);
}

}  // namespace
