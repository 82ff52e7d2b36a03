/*
 * Checks how runFeeds behaves when its output throws. The outputs here either fail on one chosen
 * write or on all of them, and the text collected shows which records got through. The first
 * failure must end the run with one error record; a failure of that record too must reach the
 * caller as an exception.
 */
#include "driver/feed_loop.hpp"

#include "base/platform_error.hpp"
#include "convert/records.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace feedbib {
namespace {

// An output that fails once, on the write with the given number (from 1),
// and takes every other write.
class FailingOutput final : public io::Output {
public:
    explicit FailingOutput(int failingWrite) : failingWrite_(failingWrite) {}
    void write(std::string_view bytes) override {
        // Counts before comparing, so the first write is number 1. It throws before appending, so
        // a failed write leaves nothing in text.
        if (++writes_ == failingWrite_) throw base::PlatformError("disk on fire");
        text += bytes;
    }
    std::string text;

private:
    int failingWrite_;
    int writes_ = 0;
};

std::string writeFeed(const std::string& name, const std::string& items) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path) << "<rss><channel>" << items << "</channel></rss>";
    return path;
}

// Braces and backslashes pass through unescaped, and no line break separates two error records.
TEST(WriteError, BuildsTheRecordWithTheMessageUnchanged) {
    io::StringOutput out;
    writeError("a {b} \\c", out);
    writeError("second", out);
    EXPECT_EQ(out.text,
              "@article{error,\ntitle = {*** ERROR *** a {b} \\c}}"
              "@article{error,\ntitle = {*** ERROR *** second}}");
}

// The record for A is write 1, and the one for B is write 2, which throws. The error record
// follows as write 3. The second feed's C never appears, since the run has ended.
TEST(RunFeeds, AnExceptionWhileWritingEndsTheRunWithOneErrorRecord) {
    std::string first = writeFeed("net-a.xml", "<item><title>A</title></item><item><title>B</title></item>");
    std::string second = writeFeed("net-b.xml", "<item><title>C</title></item>");
    FailingOutput out(2);
    std::vector<FeedArgument> arguments = {{first, false}, {second, false}};
    EXPECT_EQ(runFeeds(arguments, out), ExitStatus::failed);
    EXPECT_EQ(out.text,
              "@article{FixMe,\ntitle = {A}\n}\n\n"
              "@article{error,\ntitle = {*** ERROR *** Caught exception \"disk on fire\" while reading feed}}");
}

TEST(RunFeeds, WhenTheErrorRecordCannotBeWrittenEitherTheFailureReachesTheCaller) {
    FailingOutput out(1);
    std::vector<FeedArgument> arguments = {{"not a url", false}};
    // The first write (the error record for the URL) fails inside the net;
    // the net's own record is the second write and goes through.
    EXPECT_EQ(runFeeds(arguments, out), ExitStatus::failed);
    EXPECT_EQ(out.text,
              "@article{error,\ntitle = {*** ERROR *** Caught exception \"disk on fire\" while reading feed}}");

    // Fails on each write, so the error record cannot be written either and the exception leaves
    // runFeeds.
    class BrokenOutput final : public io::Output {
        void write(std::string_view) override { throw base::PlatformError("gone"); }
    } broken;
    EXPECT_THROW(runFeeds(arguments, broken), base::PlatformError);
}

}  // namespace
}  // namespace feedbib
