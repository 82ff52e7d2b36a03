/*
 * Checks how feed items are matched against those already known, through SeenItems and through
 * comparableDoi, which gives the form DOIs are compared in. The first test adds to one SeenItems
 * object from top to bottom, so an expectation there holds for what was added above it. The second
 * test pins down the bare DOI form alone.
 */
#include "record/seen_items.hpp"

#include <gtest/gtest.h>

namespace feedbib::record {
namespace {

// An empty string stands for a missing DOI or URL; the other fields keep their defaults.
Citation item(std::string doi, std::string url) {
    Citation c;
    c.doi = std::move(doi);
    c.url = std::move(url);
    return c;
}

TEST(SeenItems, KnowsItemsByDoiIgnoringCaseAndByUrlWithoutDoi) {
    SeenItems seen;
    seen.addDoi("https://doi.org/10.1021/JACS.1c00666");
    seen.addUrl("https://example.org/a");
    EXPECT_TRUE(seen.isSeen(item("10.1021/jacs.1C00666", "")));
    EXPECT_TRUE(seen.isSeen(item("doi:10.1021/jacs.1c00666", "https://other.example/")));
    EXPECT_FALSE(seen.isSeen(item("10.1021/jacs.1c00667", "")));
    // Without a DOI the URL decides; with one, only the DOI does.
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/a")));
    EXPECT_FALSE(seen.isSeen(item("10.1/new", "https://example.org/a")));
    // Only the letter case of the path differs: URLs keep their case, DOIs do not.
    EXPECT_FALSE(seen.isSeen(item("", "https://example.org/A")));
    EXPECT_FALSE(seen.isSeen(item("", "")));
    // A known file's URL is compared without its tracking parameters.
    seen.addUrl("https://example.org/b?utm_source=rss&utm_medium=feed");
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/b")));
    EXPECT_FALSE(seen.isSeen(item("", "https://example.org/b?page=2")));

    // URLs are compared as an entry writes them: without blanks, braces
    // percent-encoded; a fragment or a query without tracking stays.
    seen.addUrl(" https://example.org/c d ");
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/cd")));
    seen.addUrl("https://example.org/{x}");
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/%7Bx%7D")));
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/{x}")));
    seen.addUrl("https://example.org/e?id=7#top");
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/e?id=7#top")));
    EXPECT_FALSE(seen.isSeen(item("", "https://example.org/e?id=7")));
    seen.addUrl("https://example.org/f?utm_campaign=x&id=8#top");
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/f?id=8#top")));

    // Recording enters both keys, so a later item that carries just one of them is still matched.
    seen.record(item("10.5555/NEW", "https://example.org/new"));
    EXPECT_TRUE(seen.isSeen(item("10.5555/new", "")));
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/new")));
}

TEST(SeenItems, ComparesDoisBare) {
    EXPECT_EQ(comparableDoi("http://dx.doi.org/10.1021/JACS"), "10.1021/jacs");
    EXPECT_EQ(comparableDoi("info:doi/10.1/X"), "10.1/x");
    EXPECT_EQ(comparableDoi(" 10.1/x "), "10.1/x");
    EXPECT_EQ(comparableDoi("https://example.org/10.1/x"), "https://example.org/10.1/x");
    // The no-break space goes, and the percent codes of the braces end up in lower case too.
    EXPECT_EQ(comparableDoi("doi:10.1/{X}\xC2\xA0"), "10.1/%7bx%7d");
    // Lower case reaches past ASCII: C3 89 is É and C3 A9 is é.
    EXPECT_EQ(comparableDoi("10.1/\xC3\x89T\xC3\x89"), "10.1/\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(comparableDoi(""), "");
}

}  // namespace
}  // namespace feedbib::record
