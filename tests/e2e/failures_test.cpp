// Failures end the run with error records on standard output and status 1.
#include "feed_test_support.hpp"

namespace {

// The entry record expected for an item titled A. It ends with a blank line, while error records
// end at their closing braces with no newline.
const std::string entryA = "@article{FixMe,\ntitle = {A}\n}\n\n";

class Failures : public FeedTest {};

TEST_F(Failures, AMissingFileGivesTwoErrorRecordsBackToBackAndEndsTheRun) {
    std::string later = put("later.xml", rss("<item><title>later</title></item>"));
    RunResult r = runFeedbib({"file:///nonexistent/feed.xml", later});
    // Spelled out in full instead of built with loadFailure, so the helper's own text is held to a
    // literal. The exact match also shows that later.xml, a valid feed, was not read.
    EXPECT_EQ(r.out, "@article{error,\ntitle = {*** ERROR *** Invalid XML document at file:///nonexistent/feed.xml}}"
                     "@article{error,\ntitle = {*** ERROR *** NSXMLDocument returned error cannot open "
                     "/nonexistent/feed.xml: No such file or directory}}");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(Failures, AnInvalidUrlStopsTheRunAfterTheEarlierFeedsRecords) {
    std::string first = put("a.xml", rss("<item><title>A</title></item>"));
    std::string third = put("c.xml", rss("<item><title>C</title></item>"));
    RunResult r = runFeedbib({first, "not a url", third});
    EXPECT_EQ(r.out, entryA + errorRecord("Invalid URL not a url"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(Failures, MalformedArgumentsAreInvalidUrls) {
    // The empty argument is a case too: its message ends with the space after "URL".
    for (const char* argument : {"", "http://exa mple/", "a{b}", "http://[::1", "%zz"}) {
        RunResult r = runFeedbib({argument});
        EXPECT_EQ(r.out, errorRecord(std::string("Invalid URL ") + argument)) << argument;
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(Failures, AParseErrorNamesLineColumnAndProblem) {
    // The third line holds 21 characters up to the end of </item>, so column 22 is the position
    // just after the mismatched tag.
    std::string path = put("bad.xml", "<rss>\n<channel>\n<item><title>A</item>\n</channel></rss>\n");
    RunResult r = runFeedbib({"file://" + path});
    EXPECT_EQ(r.out, loadFailure("file://" + path, "line 3, column 22: Opening and ending tag "
                                     "mismatch: title line 3 and item"));
    EXPECT_EQ(r.status, 1);
}

TEST_F(Failures, FailureRecordsFollowEarlierEntriesDirectly) {
    std::string good = put("good.xml", rss("<item><title>A</title></item>"));
    std::string empty = put("empty.xml", "");
    RunResult r = runFeedbib({good, empty});
    EXPECT_EQ(r.out, entryA + loadFailure(empty, "the document is empty"));
}

TEST_F(Failures, ATruncatedDocumentGivesNoEntryRecord) {
    // The rss() preamble takes 69 characters, so 90 leaves 21 of the content: the text stops at
    // "</title", before even the first item is closed.
    std::string path = put("cut.xml", rss("<item><title>A</title></item><item><title>B</title></item>").substr(0, 90));
    RunResult r = runFeedbib({path});
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // the parser's own description is left open.
    EXPECT_EQ(r.out.rfind(errorRecord("Invalid XML document at " + path), 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("FixMe"), std::string::npos);
}

TEST_F(Failures, AFailureMessageWithBracesKeepsThem) {
    RunResult r = runFeedbib({"{x}"});
    EXPECT_EQ(r.out, errorRecord("Invalid URL {x}"));
}

TEST_F(Failures, AnExceptionInTheLoopIsCaughtAndReported) {
    // A relative path cannot be resolved once the current directory has
    // been removed under the process.
    std::string sub = dir + "/gone";
    mkdir(sub.c_str(), 0755);
    RunOptions options;
    options.workingDirectory = sub;
    options.removeWorkingDirectory = true;
    std::string good = put("good.xml", rss("<item><title>A</title></item>"));
    // The last argument would add a second copy of entryA if the loop went on after the exception.
    RunResult r = runFeedbib({good, "feed.xml", good}, options);
    EXPECT_EQ(r.out, entryA + errorRecord("Caught exception \"cannot find the current directory: No such file or "
                                          "directory\" while reading feed"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(Failures, AnOutputThatCannotBeWrittenGivesStatusOneAndNoDiagnostics) {
    RunOptions options;
    // On Linux, opening /dev/full succeeds and writes to it fail with "no space left", so the
    // failure comes from writing the output.
    options.stdoutPath = "/dev/full";
    RunResult r = runFeedbib({put("a.xml", rss("<item><title>A</title></item>"))}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

}  // namespace
