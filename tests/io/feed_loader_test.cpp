#include "io/feed_loader.hpp"

#include "http_server.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace feedbib::io {
namespace {

// Reads in pieces until a read gives zero bytes. A failed open or read marks the test as failed
// without ending it, and what was read so far is returned.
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

// The stream is a temporary, so the file is flushed and closed before the path is returned. Tests
// share one directory, and a reused name would overwrite the earlier file.
std::string writeFile(const std::string& name, const std::string& content) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(FeedLoader, GivesLocalFilesInTheirTurnWithTheirMessages) {
    const std::string a = writeFile("loader-a.xml", "<a/>");
    const std::string b = writeFile("loader-b.xml", "<b/>");
    const std::string missing = testing::TempDir() + "loader-missing.xml";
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
    // Taking feed 2 first passes over 0 and 1. After that 1 lies behind, 2 is already taken and 3
    // is past the end of the three feeds, so each throws.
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

// A cache that holds what the test puts in it and notes what the loader
// asks of it.
class NotingCache final : public FeedCache {
public:
    // Gives a copy of the entry, so the caller holds nothing that depends on the lock.
    std::optional<Kept> find(std::string_view url) override {
        std::lock_guard lock(mutex);
        auto found = kept.find(std::string(url));
        if (found == kept.end()) return std::nullopt;
        return found->second;
    }
    // The body is read inside the call, so the log shows its content as it was at that moment. An
    // empty date still leaves its blanks, hence the two spaces in the expected "keep \"two\"
    // <new/>".
    void keep(std::string_view, std::string_view finalUrl, std::string_view etag, std::string_view lastModified,
              const ByteSource& body) override {
        std::lock_guard lock(mutex);
        calls.push_back("keep " + std::string(etag) + " " + std::string(lastModified) + " " + readAll(body) +
                        (finalUrl.empty() ? "" : " at " + std::string(finalUrl)));
    }
    void drop(std::string_view) override {
        std::lock_guard lock(mutex);
        calls.push_back("drop");
    }
    std::mutex mutex;
    std::map<std::string, Kept> kept;
    std::vector<std::string> calls;
};

// What goes to the cache waits for the reading of the feed: a body is kept
// once it was read whole, new validators of a 304 too, and a body that
// did not read, new or kept, is dropped.
TEST(FeedLoader, TheCacheTakesOnlyWhatWasReadWhole) {
    TestServer server;
    server.server.Get("/feed.xml", [](const httplib::Request& req, httplib::Response& res) {
        // Set before the branch, so the 304 carries the same tag as the kept entry; nothing has
        // changed, and no keep is expected.
        res.set_header("ETag", "\"two\"");
        if (req.get_header_value("If-None-Match") == "\"two\"")
            res.status = 304;
        else
            res.set_content("<new/>", "application/rss+xml");
    });
    server.server.Get("/moved.xml", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(server.url("/feed.xml"), 301);
    });
    // Answers 304 without an ETag whatever is asked. The kept tag "d" therefore stays, the date is
    // new, and the expected keep joins both with the old body.
    server.server.Get("/dated.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Last-Modified", "Thu, 07 Mar 2024 06:00:00 GMT");
        res.status = 304;
    });
    server.start();
    const std::string feed = server.url("/feed.xml");
    struct Case {
        const char* name;
        std::string url;
        std::optional<FeedCache::Kept> kept;
        std::optional<bool> readWhole;  // nothing: noteRead is not called
        std::string body;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"a new body read whole", feed, std::nullopt, true, "<new/>", {"keep \"two\"  <new/>"}},
        {"a new body that did not read", feed, std::nullopt, false, "<new/>", {"drop"}},
        {"a new body never told of", feed, std::nullopt, std::nullopt, "<new/>", {}},
        {"a new body at the end of a redirect", server.url("/moved.xml"), std::nullopt, true, "<new/>",
         {"keep \"two\"  <new/> at " + feed}},
        {"a kept body read whole", feed, FeedCache::Kept{"\"two\"", "", "<kept/>"}, true, "<kept/>", {}},
        {"a kept body that did not read", feed, FeedCache::Kept{"\"two\"", "", "<kept/>"}, false, "<kept/>", {"drop"}},
        {"a kept body with a new date", server.url("/dated.xml"), FeedCache::Kept{"\"d\"", "", "<kept/>"}, true,
         "<kept/>", {"keep \"d\" Thu, 07 Mar 2024 06:00:00 GMT <kept/>"}},
    };
    for (const Case& c : cases) {
        // Declared before the loader, which gets a pointer to it through the settings, so it is
        // destroyed after the loader.
        NotingCache cache;
        // Filled before the loader exists, so that its lookup can find the entry.
        if (c.kept) cache.kept[c.url] = *c.kept;
        LoadSettings settings;
        settings.cache = &cache;
        // The same URL twice gives a second feed, needed for the note about feed 1 and for the
        // take that moves past feed 0.
        FeedLoader loader({urlOf(c.url), urlOf(c.url)}, settings);
        Result<ByteSource> body = loader.take(0);
        ASSERT_TRUE(body.ok()) << c.name << ": " << body.message();
        EXPECT_EQ(readAll(*body), c.body) << c.name;
        EXPECT_TRUE(cache.calls.empty()) << c.name << ": nothing goes to the cache before the reading";
        if (c.readWhole) {
            // Told of another feed first: nothing.
            loader.noteRead(1, *c.readWhole);
            loader.noteRead(0, *c.readWhole);
            loader.noteRead(0, *c.readWhole);  // once only
        }
        (void)loader.take(1);  // the next feed ends what the first left
        // Feed 0 has been left by now, so this late report must add nothing, even in the case
        // where none was made in time.
        loader.noteRead(0, true);
        std::lock_guard lock(cache.mutex);
        EXPECT_EQ(cache.calls, c.calls) << c.name;
    }
}

}  // namespace
}  // namespace feedbib::io
