#include "record/page_urls.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::record {
namespace {

TEST(PageUrls, TrackingParametersGo) {
    const std::pair<std::string, std::string> cases[] = {
        // Campaign parameters in any letter case, and publishers' markers.
        {"https://pubmed.example.gov/38400001/?utm_source=Other&utm_medium=rss&utm_campaign=pubmed-2",
         "https://pubmed.example.gov/38400001/"},
        {"https://e.org/a?UTM_Source=x", "https://e.org/a"},
        {"https://www.sd.example.com/science/article/pii/S0040?dgcid=rss_sd_all", "https://www.sd.example.com/science/article/pii/S0040"},
        {"https://pubs.example.org/doi/abs/10.1021/x?af=R", "https://pubs.example.org/doi/abs/10.1021/x"},
        {"http://science.example.org/cgi/content/short/371/1?rss=1", "http://science.example.org/cgi/content/short/371/1"},
        {"https://e.org/a?fbclid=IwAR0&gclid=C1&mc_cid=9&mc_eid=8", "https://e.org/a"},
        // Other parameters stay, in order, and so does the fragment.
        {"https://e.org/article?id=10.1371/x&utm_source=rss&page=2#abstract", "https://e.org/article?id=10.1371/x&page=2#abstract"},
        {"https://e.org/a?utm_medium=rss#top", "https://e.org/a#top"},
        // Atypon's ai= and mi= go as a pair; one alone stays.
        {"https://e.org/a?ai=2b4&mi=ehikzz&af=R", "https://e.org/a"},
        {"https://journals.example.com/doi/abs/10.1177/1?ai=2b4&mi=ehikzz", "https://journals.example.com/doi/abs/10.1177/1"},
        {"https://e.org/a?ai=2b4&page=2", "https://e.org/a?ai=2b4&page=2"},
        {"https://e.org/a?mi=ehikzz", "https://e.org/a?mi=ehikzz"},
        // Atypon's rss=yes; PubMed's fc=, ff= and v= on PubMed only.
        {"https://www.example-jpeds.com/article/S0022-3476(18)31119-3/fulltext?rss=yes",
         "https://www.example-jpeds.com/article/S0022-3476(18)31119-3/fulltext"},
        {"https://pubmed.ncbi.nlm.nih.gov/38400001/?utm_source=Other&fc=20240305000000&ff=20240305120000&v=2.18.0",
         "https://pubmed.ncbi.nlm.nih.gov/38400001/"},
        {"https://e.org/watch?v=abc&fc=1&ff=2", "https://e.org/watch?v=abc&fc=1&ff=2"},
        {"https://notpubmed.ncbi.nlm.nih.gov.e.org/a?v=1", "https://notpubmed.ncbi.nlm.nih.gov.e.org/a?v=1"},
        // A marker only with its feed value; a parameter that only starts alike.
        {"https://e.org/a?af=Q&rss=0&rss=1x", "https://e.org/a?af=Q&rss=0&rss=1x"},
        {"https://e.org/a?utmost=1&dgcidx=2", "https://e.org/a?utmost=1&dgcidx=2"},
        // Nothing to drop, or no web URL: as written.
        {"https://e.org/a?x=1&&y=2", "https://e.org/a?x=1&&y=2"},
        {"https://e.org/a", "https://e.org/a"},
        {"ftp://e.org/a?utm_source=x", "ftp://e.org/a?utm_source=x"},
        {"pubmed:38400001", "pubmed:38400001"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(withoutTracking(url), expected) << url;
}

// The one form of a URL: tracking that hides behind a blank, a line break
// or a control byte goes too, and the form is its own form (what a run
// writes, the next reads back as the same URL).
TEST(PageUrls, ThePageUrlIsTheWrittenFormWithoutTracking) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://e.org/a?id=7& utm_source=rss", "https://e.org/a?id=7"},
        {"https://e.org/a?id=7&\n  utm_source=rss&utm_medium=feed", "https://e.org/a?id=7"},
        {"https://e.org/a?\r\nutm_source=rss", "https://e.org/a"},
        {"\xC2\xA0https://e.org/a?utm_source=rss", "https://e.org/a"},
        {"\x01https://e.org/a?af=R", "https://e.org/a"},
        {" https://e.org/a ?id=8&dgcid=x\t", "https://e.org/a?id=8"},
        {"https://e.org/{x}?utm_source=rss", "https://e.org/%7Bx%7D"},
        {"https://e.org/a?id=9#top", "https://e.org/a?id=9#top"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(pageUrl(url), expected) << url;
        EXPECT_EQ(pageUrl(pageUrl(url)), pageUrl(url)) << url;
        std::string buffer;
        EXPECT_EQ(pageUrl(url, buffer), expected) << url;
    }
}

TEST(PageUrls, PagesAreComparedWithoutTheirSchemesAndHostsCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://e.org/a", "https://e.org/a"},
        {"http://www.E.org/a/", "https://e.org/a"},
        {"HTTPS://WWW.e.ORG", "https://e.org"},
        {"https://e.org/", "https://e.org"},
        {"https://e.org/A?x=1/", "https://e.org/A?x=1/"},
        {"https://e.org/a/#top", "https://e.org/a/#top"},
        {"https://www2.e.org/a", "https://www2.e.org/a"},
        {"ftp://E.org/a/", "ftp://E.org/a/"},
        {"pubmed:1", "pubmed:1"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        std::string buffer;
        EXPECT_EQ(comparableUrl(url, buffer), expected) << url;
        std::string again;
        EXPECT_EQ(comparableUrl(expected, again), expected) << url;
    }
}

TEST(PageUrls, APermalinkOfTheSamePageWithFewerParametersIsCleaner) {
    struct Case {
        std::string permalink;
        std::string link;
        bool cleaner;
    } cases[] = {
        {"https://j.example.com/doi/abs/10.1177/1", "https://j.example.com/doi/abs/10.1177/1?ai=2b4&mi=ehikzz", true},
        // The host's letter case and "www." aside; https over http.
        {"https://J.Example.com/doi/abs/10.1177/1", "https://www.j.example.com/doi/abs/10.1177/1?ai=2b4", true},
        {"https://j.example.com/a", "http://j.example.com/a?x=1", true},
        {"http://j.example.com/a", "https://j.example.com/a?x=1", false},
        // Its parameters must be the link's.
        {"https://j.example.com/article?id=5", "https://j.example.com/article?id=5&from=toc", true},
        {"https://j.example.com/article?id=6", "https://j.example.com/article?id=5&from=toc", false},
        // Another page, another host, the same URL, or no URL.
        {"https://j.example.com/doi/10.1177/2", "https://j.example.com/doi/10.1177/1?ai=2b4", false},
        {"https://doi.example.org/doi/10.1177/1", "https://j.example.com/doi/10.1177/1?ai=2b4", false},
        {"https://j.example.com/a?x=1", "https://j.example.com/a?x=1", false},
        {"https://j.example.com/a", "https://j.example.com/a", false},
        {"pubmed:1", "https://j.example.com/a?x=1", false},
        {"https://j.example.com/a", "", false},
        {"https://j.example.com/", "https://j.example.com?x=1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isCleanerPermalink(c.permalink, c.link), c.cleaner) << c.permalink << " for " << c.link;
}

}  // namespace
}  // namespace feedbib::record
