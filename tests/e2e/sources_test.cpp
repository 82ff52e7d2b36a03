// Where feeds come from: file URLs, plain paths, standard input and HTTP.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include "gzip_support.hpp"

namespace {

// The second item has no link, so its record in `records` must lack the url line rather than hold
// an empty one.
const std::string feed = rss("<item><title>A</title><link>http://x/a</link></item><item><title>B</title></item>");
const std::string records =
    "@article{FixMe,\ntitle = {A},\nurl = {http://x/a}\n}\n\n@article{FixMe,\ntitle = {B}\n}\n\n";

class Sources : public FeedTest {};

TEST_F(Sources, FileUrlPlainPathRelativePathAndStandardInputGiveTheSameRecords) {
    std::string path = put("feed.xml", feed);
    mkdir((dir + "/sub dir").c_str(), 0755);
    writeFile(dir + "/sub dir/feed.xml", feed);
    // All five forms run with `dir` as the working directory, where the relative ones resolve. The
    // last spells the blank of "sub dir" as %20, so a relative argument is percent-decoded before
    // the file is opened.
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

TEST_F(Sources, AFileThatCanBeReadOnlyOnceIsReadWhole) {
    // /dev/stdin is a pipe here: it cannot be opened a second time to
    // convert what was checked.
    RunOptions options;
    options.input = feed;
    RunResult r = runFeedbib({"/dev/stdin"}, options);
    EXPECT_EQ(r.out, records);
    EXPECT_EQ(r.status, 0);
}

TEST_F(Sources, ADirectoryIsNoDocument) {
    RunResult r = runFeedbib({dir});
    EXPECT_EQ(r.out, loadFailure(dir, "cannot read " + dir + ": Is a directory"));
}

TEST_F(Sources, MessagesQuoteARelativePathAsGiven) {
    RunOptions options;
    options.workingDirectory = dir;
    RunResult r = runFeedbib({"missing.xml"}, options);
    // The record quotes the argument, but the reason names the path joined to the working
    // directory.
    EXPECT_EQ(r.out, loadFailure("missing.xml", "cannot open " + dir + "/missing.xml: No such file or directory"));
    EXPECT_EQ(r.status, 1);
}

class HttpFeeds : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get("/feed.xml", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(feed, "application/rss+xml");
        });
        server.server.Get("/gzip.xml", [](const httplib::Request& req, httplib::Response& res) {
            // Saved for the test to check after the run, since the route compresses whatever the
            // client said it accepts.
            accepted = req.get_header_value("Accept-Encoding");
            res.set_header("Content-Encoding", "gzip");
            res.set_content(gzipCompressed(feed), "application/rss+xml");
        });
        server.server.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            // The address is made when the request comes, after start(), not while the routes are
            // set up.
            res.set_redirect(server.url("/feed.xml"), 301);
        });
        server.server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname", 302);
        });
        server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The body is a well-formed feed: were the status ignored, a record titled "not this"
            // would come out.
            res.set_content("<rss><channel><item><title>not this</title></item></channel></rss>", "text/xml");
        });
        server.server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        server.start();
    }
    TestServer server;
    // Static, so the /gzip.xml handler can reach it without capturing the fixture.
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
    // The good feed after the failing one leaves no records in the expected output, so the first
    // failed load ends the run.
    RunResult r = runFeedbib({url, server.url("/feed.xml")});
    EXPECT_EQ(r.out, loadFailure(url, "the server answered with HTTP status 404"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(runFeedbib({server.url("/broken")}).out,
              loadFailure(server.url("/broken"), "the server answered with HTTP status 500"));
}

TEST_F(HttpFeeds, ARedirectToAFileUrlIsRefused) {
    std::string url = server.url("/to-file");
    RunResult r = runFeedbib({url});
    // rfind with position 0 can match only at the start, so a result of 0 means the output begins
    // with this text; the error's own wording after it is left open.
    EXPECT_EQ(r.out.rfind(errorRecord("Invalid XML document at " + url) +
                              "@article{error,\ntitle = {*** ERROR *** NSXMLDocument returned error ",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(r.status, 1);
}

}  // namespace
