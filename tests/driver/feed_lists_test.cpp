/*
 * Checks how expandFeedLists replaces each list among the feed arguments with the feeds its file
 * names, in place and in order. Each case writes its content to a temporary file, passes the path
 * as a list entry and compares either the texts of the result or the message of the failure. Plain
 * text and OPML go through the same call but follow different rules: a plain list may name local
 * files, an OPML list only http and https URLs.
 */
#include "driver/feed_lists.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace feedbib {
namespace {

// Binary mode keeps "\r\n" and odd bytes as the case spells them on any platform. The stream is a
// temporary, closed at the end of its statement, so the content is on disk before the path is
// returned. A name used twice overwrites the earlier file.
std::string writeList(const std::string& name, const std::string& content) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Reduces the feeds to their texts, so the order can be compared with a plain list of strings; the
// two flags are checked apart.
std::vector<std::string> texts(const std::vector<FeedArgument>& feeds) {
    std::vector<std::string> out;
    for (const FeedArgument& feed : feeds) out.push_back(feed.text);
    return out;
}

// In a plain list, blanks and a trailing carriage return are trimmed, and empty lines are skipped.
// A "#" starts a comment only as the first character that is not blank, so the "#issue" at the end
// of a URL stays. In OPML, outlines are followed to any depth in document order, those without an
// xmlUrl are passed over, and "&amp;" arrives as "&". A list without feeds is no error.
TEST(FeedLists, APlainListAndAnOpmlExportGiveTheirFeedsInOrder) {
    const struct {
        std::string name;
        std::string content;
        std::vector<std::string> feeds;
    } cases[] = {
        {"plain.txt",
         "# Morning journals\nhttps://journal.example.org/toc.rss\n\n  feeds/local.xml  \r\n\t# indented comment\n"
         "file:///srv/feeds/a%20b.xml\r\nhttps://journal.example.org/toc.rss#issue\n",
         {"https://journal.example.org/toc.rss", "feeds/local.xml", "file:///srv/feeds/a%20b.xml",
          "https://journal.example.org/toc.rss#issue"}},
        {"empty.txt", "", {}},
        {"comments.txt", "# nothing yet\n\n", {}},
        {"no-final-break.txt", "a.xml\nb.xml", {"a.xml", "b.xml"}},
        {"subscriptions.opml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n<head><title>Feeds</title></head>\n"
         "<body>\n<outline text=\"Sleep\" type=\"rss\" xmlUrl=\"https://a.example.org/rss\"/>\n"
         "<outline text=\"Folder\">\n  <outline text=\"Inner\">\n"
         "    <outline text=\"Deep\" xmlUrl=\"https://b.example.org/feed?x=1&amp;y=2\" "
         "htmlUrl=\"https://b.example.org/\"/>\n"
         "  </outline>\n  <outline text=\"C\" xmlUrl=\"https://c.example.org/atom\"/>\n</outline>\n"
         "<outline text=\"No feed\" htmlUrl=\"https://d.example.org/\"/>\n</body>\n</opml>\n",
         {"https://a.example.org/rss", "https://b.example.org/feed?x=1&y=2", "https://c.example.org/atom"}},
        {"bom.opml",
         "\xEF\xBB\xBF  \n<opml version=\"1.0\"><body><outline xmlUrl=\"HTTP://a.example.org/a.xml\"/></body></opml>",
         {"HTTP://a.example.org/a.xml"}},
        {"empty.opml", "<opml version=\"2.0\"><head/><body/></opml>", {}},
    };
    for (const auto& c : cases) {
        const std::string path = writeList(c.name, c.content);
        // The list stands between two ordinary feeds, which shows that its feeds are put in at its
        // place and the neighbours keep theirs. UINT64_MAX below lifts the size limit.
        const std::vector<FeedArgument> line = {{"first.xml", false}, {path, true, true}, {"last.xml", true}};
        Result<std::vector<FeedArgument>> feeds = expandFeedLists(line, UINT64_MAX);
        ASSERT_TRUE(feeds.ok()) << c.name << ": " << feeds.message();
        std::vector<std::string> expected = {"first.xml"};
        expected.insert(expected.end(), c.feeds.begin(), c.feeds.end());
        expected.push_back("last.xml");
        EXPECT_EQ(texts(*feeds), expected) << c.name;
        // The listed feeds take the PubMed mode of the list's place.
        for (std::size_t i = 1; i < feeds->size(); ++i) EXPECT_TRUE((*feeds)[i].isPubMed) << c.name;
        // No entry may still be marked as a list, the neighbours included, since the result is
        // meant to hold feeds alone.
        for (const FeedArgument& feed : *feeds) EXPECT_FALSE(feed.isList) << c.name;
    }
}

TEST(FeedLists, ALineThatIsNoFeedIsAnErrorNamingTheFileAndTheLine) {
    const struct {
        std::string name;
        std::string content;
        std::string message;  // after the file's path
    } cases[] = {
        {"blank.txt", "a.xml\n\nhttp://example.org/a b\n", ":3: 'http://example.org/a b' is not a well-formed URL"},
        {"comment.txt", "a.xml # the first\n", ":1: 'a.xml # the first' is not a well-formed URL"},
        {"option.txt", "# options are no feeds\n--pubmed\n", ":2: '--pubmed' is not a feed"},
        {"input.txt", "a.xml\r\n-\r\n", ":2: '-' is not a feed"},
        {"bytes.txt", "ok.xml\nbad\xFF.xml\n", ":2: 'bad\xEF\xBF\xBD.xml' is not a well-formed URL"},
        {"url.opml",
         "<opml>\n<body>\n<outline xmlUrl=\"https://a.example.org/a.xml\"/>\n<outline\n text=\"x\"\n xmlUrl=\"http://a "
         "b/\"/>\n</body></opml>",
         ":6: the xmlUrl 'http://a b/' is not a well-formed URL"},
        {"empty-url.opml", "<opml><body>\n<outline xmlUrl=\"\"/></body></opml>",
         ":2: the xmlUrl '' is not a well-formed URL"},
        // An OPML list names feeds on the web only; a plain list may name
        // files.
        {"file.opml", "<opml><body>\n<outline xmlUrl=\"https://a.example.org/rss\"/>\n<outline xmlUrl=\"a.xml\"/></body></opml>",
         ":3: the xmlUrl 'a.xml' is not an http or https URL"},
        {"file-url.opml", "<opml><body>\n<outline xmlUrl=\"file:///etc/passwd\"/></body></opml>",
         ":2: the xmlUrl 'file:///etc/passwd' is not an http or https URL"},
        {"ftp.opml", "<opml><body>\n<outline xmlUrl=\"ftp://a.example.org/rss\"/></body></opml>",
         ":2: the xmlUrl 'ftp://a.example.org/rss' is not an http or https URL"},
        {"no-slashes.opml", "<opml><body>\n<outline xmlUrl=\"http:a.xml\"/></body></opml>",
         ":2: the xmlUrl 'http:a.xml' is not an http or https URL"},
        {"absolute.opml", "<opml><body>\n<outline xmlUrl=\"/etc/passwd\"/></body></opml>",
         ":2: the xmlUrl '/etc/passwd' is not an http or https URL"},
        {"broken.opml", "<opml>\n<body>\n<outline xmlUrl=\"a.xml\">\n</body></opml>",
         ": line 4, column 8: Opening and ending tag mismatch: outline line 3 and body"},
        {"rss.xml", "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel/></rss>",
         ": line 2: the root element is rss, not opml"},
        {"entity.opml",
         "<!DOCTYPE opml [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>\n<opml><body><outline "
         "xmlUrl=\"&x;\"/></body></opml>",
         ": line 2, column 33: Attribute references external entity 'x'"},
    };
    for (const auto& c : cases) {
        const std::string path = writeList(c.name, c.content);
        Result<std::vector<FeedArgument>> feeds =
            expandFeedLists(std::vector<FeedArgument>{{path, false, true}}, UINT64_MAX);
        ASSERT_FALSE(feeds.ok()) << c.name;
        EXPECT_EQ(feeds.message(), path + c.message) << c.name;
    }
    Result<std::vector<FeedArgument>> missing =
        expandFeedLists(std::vector<FeedArgument>{{testing::TempDir() + "no-such-list.txt", false, true}}, UINT64_MAX);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), testing::TempDir() + "no-such-list.txt: cannot open: No such file or directory");
    // A list that cannot be opened counts as a usage error.
    EXPECT_EQ(missing.kind(), FailureKind::usage);
    // The file is one comment line of 2000 bytes and would give no feeds. Against a limit of 1024
    // it must still fail, so the size counts whatever the content is.
    const std::string large = writeList("large.txt", std::string(2000, '#'));
    Result<std::vector<FeedArgument>> bounded = expandFeedLists(std::vector<FeedArgument>{{large, false, true}}, 1024);
    ASSERT_FALSE(bounded.ok());
    EXPECT_EQ(bounded.message(), large + ": larger than 1K (--max-size)");
}

}  // namespace
}  // namespace feedbib
