/*
 * Checks how FeedLoader hands out the sources of a list of URLs, using small files in the test
 * directory and a loopback port that refuses. The tests build URLs with urlOf, take sources by
 * index, and read a good one to its end with readAll. A feed that cannot be opened gives a failed
 * Result at its own index and leaves later ones readable, while an index out of turn throws.
 */
#include "io/feed_loader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace feedbib::io {
namespace {

// A failed open or read is recorded and ends the reading with what has been gathered, so the
// caller's comparison still runs. A read of 0 bytes is the end.
std::string readAll(const ByteSource& source) {
    Result<std::unique_ptr<ByteStream>> stream = source.open();
    EXPECT_TRUE(stream.ok());
    if (!stream) return {};
    std::string bytes;
    char buffer[4096];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        EXPECT_TRUE(n.ok());
        if (!n || *n == 0) return bytes;
        bytes.append(buffer, *n);
    }
}

Url urlOf(const std::string& text) {
    Result<Url> url = parseUrl(text);
    EXPECT_TRUE(url.ok()) << text;
    return *url;
}

std::string writeFile(const std::string& name, const std::string& content) {
    std::string path = testing::TempDir() + name;
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the path is used.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(FeedLoader, GivesLocalFilesInTheirTurnWithTheirMessages) {
    const std::string a = writeFile("loader-a.xml", "<a/>");
    const std::string b = writeFile("loader-b.xml", "<b/>");
    const std::string missing = testing::TempDir() + "loader-missing.xml";
    // The missing file stands between two good ones, so a failure that stopped or shifted the
    // feeds after it would show at index 2.
    FeedLoader loader({urlOf(a), urlOf("file://" + missing), urlOf(b)}, 8);
    EXPECT_EQ(loader.size(), 3u);
    Result<ByteSource> first = loader.take(0);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(readAll(*first), "<a/>");
    Result<ByteSource> second = loader.take(1);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.message(), "cannot open " + missing + ": No such file or directory");
    Result<ByteSource> third = loader.take(2);
    ASSERT_TRUE(third.ok());
    EXPECT_EQ(readAll(*third), "<b/>");
}

TEST(FeedLoader, FeedsAreTakenInIncreasingOrderAndMayBePassedOver) {
    const std::string a = writeFile("loader-order.xml", "<a/>");
    FeedLoader loader({urlOf(a), urlOf(a), urlOf(a)}, 1);
    // Taking 2 first passes over 0 and 1. After it, 1 and 2 lie behind, and 3 is past the three
    // feeds, so each of them throws.
    Result<ByteSource> last = loader.take(2);
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(readAll(*last), "<a/>");
    EXPECT_THROW((void)loader.take(1), std::logic_error);
    EXPECT_THROW((void)loader.take(2), std::logic_error);
    EXPECT_THROW((void)loader.take(3), std::logic_error);
}

TEST(FeedLoader, AnUnreachableServerIsAFailureOfItsFeedAlone) {
    // Port 1 of the loopback address takes no connection.
    const std::string a = writeFile("loader-after.xml", "<a/>");
    FeedLoader loader({urlOf("http://127.0.0.1:1/feed.xml"), urlOf(a)}, 8);
    Result<ByteSource> refused = loader.take(0);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("127.0.0.1"), std::string::npos) << refused.message();
    Result<ByteSource> after = loader.take(1);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(readAll(*after), "<a/>");
}

}  // namespace
}  // namespace feedbib::io
