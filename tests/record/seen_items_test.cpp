#include "record/seen_items.hpp"

#include "record/page_urls.hpp"
#include "record/verbatim_text.hpp"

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

// An entry without a DOI names its page for every item; an entry with a
// DOI names its page only for items without one, so that two items of one
// page (a table of contents) with DOIs of their own stay two.
TEST(SeenItems, AnEntryOfThePageAloneKnowsTheItemWithADoi) {
    SeenItems seen;
    seen.addUrlWithoutDoi("https://example.org/page?utm_source=rss");
    EXPECT_TRUE(seen.isSeen(item("10.5555/x", "https://example.org/page")));
    EXPECT_TRUE(seen.isSeen(item("", "https://example.org/page")));
    EXPECT_FALSE(seen.isSeen(item("10.5555/x", "https://example.org/other")));

    // As a browser shows the page, or as its DOI's address.
    seen.addUrlWithoutDoi("http://www.Example.org/copied/");
    EXPECT_TRUE(seen.isSeen(item("10.5555/c", "https://example.org/copied")));
    seen.addUrlWithoutDoi("https://doi.org/10.5555/BYDOI");
    EXPECT_TRUE(seen.isSeen(item("10.5555/bydoi", "https://journal.example.org/elsewhere")));

    // Seen, then counted, at once.
    SeenItems once;
    EXPECT_TRUE(once.recordNew(item("10.5555/once", "https://example.org/once")));
    EXPECT_FALSE(once.recordNew(item("10.5555/ONCE", "https://example.org/other")));
    EXPECT_TRUE(once.recordNew(item("", "https://example.org/page-only")));
    EXPECT_FALSE(once.recordNew(item("10.5555/p", "http://www.example.org/page-only/")));

    SeenItems run;
    run.record(item("", "https://example.org/hand"));
    EXPECT_TRUE(run.isSeen(item("10.5555/h", "https://example.org/hand")));
    run.record(item("10.5555/t1", "https://example.org/toc"));
    EXPECT_FALSE(run.isSeen(item("10.5555/t2", "https://example.org/toc")));
    EXPECT_TRUE(run.isSeen(item("", "https://example.org/toc")));
}

// What the reading of a feed gives and what the next run reads back from
// the entry are the same URL, however the feed hid its tracking.
TEST(SeenItems, AUrlWrittenOnceIsKnownTheNextTime) {
    for (std::string link : {"https://e.org/a?id=7&\nutm_source=rss", "\xC2\xA0https://e.org/a?utm_source=rss",
                             "\x7Fhttps://e.org/a?id=7 &af=R"}) {
        Citation read = item("", pageUrl(link));
        SeenItems next;
        next.addUrlWithoutDoi(verbatimText(read.url));
        EXPECT_TRUE(next.isSeen(read)) << link;
        EXPECT_EQ(read.url.find("utm_"), std::string::npos) << read.url;
        EXPECT_EQ(read.url.find("af="), std::string::npos) << read.url;
    }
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
