// The command line: the PubMed switch, --help, --version and --.
#include "feed_test_support.hpp"

namespace {

class CommandLineRun : public FeedTest {};

TEST_F(CommandLineRun, NoFeedsWriteNothing) {
    // None of these lists names a feed. The third shows that the switch is read in capitals too
    // and may be repeated. With --cite the same lack of feeds is a usage error; here it is a
    // success with empty output.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"--pubmed"}, {"--PUBMED", "--pubmed"}, {"--"}}) {
        RunResult r = runFeedbib(arguments);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST_F(CommandLineRun, NearMissesOfTheSwitchAreReadAsFeeds) {
    for (const char* word : {"-pubmed", "--pubmed=1", "--pub"}) {
        RunOptions options;
        // A fresh directory in which no file has such a name, so each word taken as a feed fails
        // to open.
        options.workingDirectory = dir;
        RunResult r = runFeedbib({word}, options);
        // Just the first error record is compared, as a prefix; the description that follows it is
        // left open.
        EXPECT_EQ(r.out.rfind(errorRecord(std::string("Invalid XML document at ") + word), 0), 0u) << r.out;
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(CommandLineRun, HelpAndVersionWinWhereverTheyStandAndReadNoFeed) {
    // Placed before --help, so the run would begin with error records if feeds were read as soon
    // as they are met.
    std::string missing = "file:///nonexistent/feed.xml";
    RunResult help = runFeedbib({missing, "--help"});
    EXPECT_EQ(help.out.rfind("Usage: feedbib [--pubmed] FEED...\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--pubmed"), std::string::npos);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(runFeedbib({"-h"}).out, help.out);

    RunResult version = runFeedbib({"--pubmed", missing, "--version"});
    EXPECT_EQ(version.out.rfind("feedbib ", 0), 0u);
    EXPECT_EQ(version.out.back(), '\n');
    EXPECT_EQ(version.out.find("ERROR"), std::string::npos);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(runFeedbib({"-V"}).out, version.out);
}

TEST_F(CommandLineRun, AfterDoubleDashEveryWordIsAFeed) {
    RunOptions options;
    options.workingDirectory = dir;
    // Creates a file whose name is literally --help, so the first word after the double dash can
    // be opened as a feed.
    put("--help", rss("<item><title>A</title></item>"));
    RunResult r = runFeedbib({"--", "--help", "--pubmed"}, options);
    // The second word has no such file. Its failure shows that --pubmed was taken as a file name
    // and not as the switch.
    EXPECT_EQ(r.out, "@article{FixMe,\ntitle = {A}\n}\n\n" + loadFailure("--pubmed", "cannot open " + dir + "/--pubmed: No such file or directory"));
}

TEST_F(CommandLineRun, ArgumentsThatAreNotUtf8GiveValidUtf8Messages) {
    // The lone byte E9 is not valid UTF-8. In the record it is replaced by U+FFFD, the bytes EF BF
    // BD, and the rest of the word stays as it was.
    RunResult r = runFeedbib({"caf\xE9 x"});
    EXPECT_EQ(r.out, errorRecord("Invalid URL caf\xEF\xBF\xBD x"));
}

}  // namespace
