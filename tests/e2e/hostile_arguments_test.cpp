// Arguments that are hostile to messages: bytes that are not UTF-8 once
// percent-decoded, and very long words. Every message stays valid UTF-8
// and quotes the argument as given.
#include "feed_test_support.hpp"
#include "http_server.hpp"

namespace {

// Runs the program with one awkward argument at a time and compares its whole output, exit status
// and standard error, so a shortened or re-encoded quotation fails. The tests that name local
// files run in `dir`, which the messages put before the relative name.
class HostileArguments : public FeedTest {};

TEST_F(HostileArguments, APercentEncodedPathThatIsNotUtf8GivesValidUtf8Messages) {
    RunOptions options;
    options.workingDirectory = dir;
    RunResult r = runFeedbib({"caf%E9.xml"}, options);
    // The argument is quoted with `%E9` as typed, but the path is decoded: a lone byte 0xE9 is not
    // UTF-8, so U+FFFD takes its place.
    EXPECT_EQ(r.out, loadFailure("caf%E9.xml", "cannot open " + dir + "/caf\uFFFD.xml: No such file or directory"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(HostileArguments, VeryLongArgumentsAreQuotedWhole) {
    RunOptions options;
    options.workingDirectory = dir;
    const std::string longName(100000, 'a');
    RunResult missing = runFeedbib({longName}, options);
    EXPECT_EQ(missing.out, loadFailure(longName, "cannot open " + dir + "/" + longName + ": File name too long"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "");

    std::string malformed;
    for (int i = 0; i < 50000; ++i) malformed += "a{";
    RunResult invalid = runFeedbib({malformed}, options);
    EXPECT_EQ(invalid.out, errorRecord("Invalid URL " + malformed));
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.err, "");
}

TEST_F(HostileArguments, AVeryLongUrlReachesTheServerAndItsAnswerIsReported) {
    TestServer server;
    // This route answers any path with a good feed, so the 414 comes from the HTTP library, which
    // refuses the long request line before it picks a handler.
    server.server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(rss("<item><title>A</title></item>"), "application/rss+xml");
    });
    server.start();
    const std::string url = server.url("/" + std::string(100000, 'a'));
    RunResult r = runFeedbib({url});
    EXPECT_EQ(r.out, loadFailure(url, "the server answered with HTTP status 414"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

}  // namespace
