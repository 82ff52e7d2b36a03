// The user's own files in citation mode, end to end: hand-made .bib files
// that bibtex reads with a warning are read with one (the run goes on),
// an item is known by its DOI or by the page URL of an entry without one,
// a tracking URL written once is known the next morning, an entry the
// user deleted from the --update file stays deleted (--readd adds it
// again; --no-cache remembers nothing), and -v's report of the run.
#include "feed_test_support.hpp"
#include "http_server.hpp"

#include <algorithm>
#include <regex>

namespace {

class UserFiles : public FeedTest {
protected:
    // A folder of its own for the store of each test.
    std::string cache() const { return dir + "/cache"; }
};

// An RSS 2.0 item of Jane Doe's, with a DOI in its guid.
std::string item(const std::string& title, const std::string& doi, const std::string& link, int day = 5) {
    return "<item><title>" + title + "</title><link>" + link + "</link>" +
           (doi.empty() ? std::string() : "<guid>https://doi.org/" + doi + "</guid>") +
           "<author>jdoe@example.org (Jane Doe)</author><pubDate>Tue, 0" + std::to_string(day) +
           " Mar 2024 06:00:00 GMT</pubDate></item>";
}

const std::string sleep = item("Sleep and memory", "10.5555/ex.1", "https://journal.example.org/ex.1");
const std::string dreams = item("Dreams of the night", "10.5555/ex.2", "https://journal.example.org/ex.2", 6);
const std::string winter = item("Sleep in winter", "10.5555/ex.3", "https://journal.example.org/ex.3", 7);

std::size_t entriesIn(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
        if (at == 0 || text[at - 1] == '\n') ++count;
    return count;
}

// The file without the entry whose key is given, as a user deletes one.
std::string withoutEntry(const std::string& text, const std::string& key) {
    std::size_t start = text.find("{" + key + ",");
    start = text.rfind('@', start);
    std::size_t end = text.find("\n}\n", start) + 3;
    if (end < text.size() && text[end] == '\n') ++end;
    return text.substr(0, start) + text.substr(end);
}

// Files bibtex reads with a warning (and one it reads as Latin-1): each is
// read with its one warning line, its keys taken and its DOIs known, and
// the run goes on to write the one new item.
TEST_F(UserFiles, ImperfectKnownFilesAreReadWithAWarning) {
    const std::string feed = put("feed.xml", rss(sleep + dreams));
    struct Case {
        std::string name, text, warning;
    };
    const Case cases[] = {
        {"nofields.bib", "@article{c}\n\n@article{mine,\n  doi = {10.5555/ex.1}\n}\n",
         ":1: entry without fields, read as key c"},
        {"comma.bib", "@article{mine,\n  title = {Sleep and memory}\n  doi = {10.5555/ex.1}\n}\n",
         ":3: a comma missing before field doi, read as key mine as if it stood there"},
        {"freetext.bib",
         "Jane's references; questions to user@example.org, please.\n\n@article{mine,\n  doi = {10.5555/ex.1}\n}\n",
         ":1: \"@example.org\" followed by neither \"{\" nor \"(\", read as a comment"},
        {"latin1.bib", "@article{mine,\n  author = {M\xFCller, J\xF6rg},\n  doi = {10.5555/ex.1}\n}\n",
         ":2: not UTF-8, read as Latin-1"},
    };
    for (const Case& each : cases) {
        const std::string known = put(each.name, each.text);
        RunResult r = runFeedbib({"--cite", "--no-cache", "--known", known, feed});
        EXPECT_EQ(r.err, "feedbib: " + known + each.warning + "\n") << each.name;
        EXPECT_EQ(r.status, 0) << each.name;
        EXPECT_EQ(entriesIn(r.out), 1u) << each.name << r.out;
        EXPECT_NE(r.out.find("10.5555/ex.2"), std::string::npos) << each.name << r.out;

        // As an --update file it grows, every old byte kept.
        const std::string grown = put("update-" + each.name, each.text);
        RunResult update = runFeedbib({"--cite", "--no-cache", "--update", grown, feed});
        EXPECT_EQ(update.err, "feedbib: " + grown + each.warning + "\n") << each.name;
        EXPECT_EQ(update.status, 0) << each.name;
        const std::string now = readFile(grown);
        EXPECT_EQ(now.substr(0, each.text.size()), each.text) << each.name;
        EXPECT_NE(now.find("10.5555/ex.2", each.text.size()), std::string::npos) << each.name << now;
    }
}

// The shapes that made btparse show memory or give up: no message shows
// memory, and a file of which nothing can be read stops the run.
TEST_F(UserFiles, NoMessageShowsMemory) {
    const std::string feed = put("feed.xml", rss(sleep));
    const std::string conversions = put("conversions.bib", "@\xFA{{%p.%p.%p}\n");
    RunResult read = runFeedbib({"--cite", "--no-cache", "--known", conversions, feed});
    EXPECT_EQ(read.err, "feedbib: " + conversions + ":1: not UTF-8, read as Latin-1\nfeedbib: " + conversions +
                            ":1: entry without fields, read as key {%p.%p.%p\n");
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(entriesIn(read.out), 1u);

    for (const std::string text : {"@a\"\"", "@\xFA{%s%s%s%n\"", "@misc{k, title = {%n%n"}) {
        const std::string known = put("bad.bib", text);
        RunResult r = runFeedbib({"--cite", "--no-cache", "--known", known, feed});
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_EQ(r.out, "") << text;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("feedbib: " + known + ":1: ", 0), 0u) << r.err;
        EXPECT_FALSE(std::regex_search(r.err, std::regex("0x[0-9a-f]{6,}|\\(nil\\)"))) << r.err;
    }
}

// A hand-made entry of the page alone knows the item with a DOI, and a
// link whose tracking hides behind a line break or a no-break space is
// written without it, and known the next time.
TEST_F(UserFiles, AnItemIsKnownByItsDoiOrItsPage) {
    const std::string hand = put("hand.bib", "@online{page, url = {https://journal.example.org/ex.1?utm_source=rss}}\n");
    RunResult r = runFeedbib({"--cite", "--no-cache", "--known", hand, put("feed.xml", rss(sleep + dreams))});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entriesIn(r.out), 1u) << r.out;
    EXPECT_NE(r.out.find("10.5555/ex.2"), std::string::npos) << r.out;

    const std::string hidden = rss(item("Hidden tracking", "", "https://journal.example.org/h?id=4&amp;\n utm_source=rss") +
                                   item("Spaced link", "", "\xC2\xA0https://journal.example.org/s?af=R"));
    const std::string feed = put("hidden.xml", hidden);
    const std::string refs = dir + "/refs.bib";
    RunResult first = runFeedbib({"--cite", "--no-cache", "--update", refs, feed});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string written = readFile(refs);
    EXPECT_NE(written.find("url = {https://journal.example.org/h?id=4}"), std::string::npos) << written;
    EXPECT_NE(written.find("url = {https://journal.example.org/s}"), std::string::npos) << written;
    RunResult next = runFeedbib({"--cite", "--no-cache", "--update", refs, feed});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(readFile(refs), written);
}

// A Latin-1 .bib file grows in Latin-1: entries whose characters Latin-1
// has are added, and one holding a character it has not (a Cyrillic name)
// fails the run and leaves the file as it was, instead of making it a file
// of two encodings.
TEST_F(UserFiles, ALatin1FileGrowsOnlyInLatin1) {
    const std::string refs = put("refs.bib", "@article{mine,\n  author = {M\xFCller, J\xF6rg},\n  doi = {10.5555/ex.9}\n}\n");
    RunResult latin = runFeedbib({"--no-cache", "--update", refs, put("latin.xml", rss(sleep))});
    EXPECT_EQ(latin.status, 0) << latin.err;
    const std::string grown = readFile(refs);
    EXPECT_EQ(grown.substr(0, 22), "@article{mine,\n  autho");
    EXPECT_NE(grown.find("M\xFCller, J\xF6rg"), std::string::npos);
    EXPECT_NE(grown.find("10.5555/ex.1"), std::string::npos) << grown;

    const std::string cyrillic = rss("<item><title>Sleep in Omsk</title><link>https://journal.example.org/ex.8</link>"
                                     "<author>ip@example.org (\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD "
                                     "\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2)</author></item>");
    RunResult refused = runFeedbib({"--no-cache", "--update", refs, put("cyrillic.xml", cyrillic)});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("feedbib: " + refs + ": the file is in Latin-1, and a new entry holds U+041F, which "
                               "Latin-1 has not: save the file as UTF-8 to add it\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(readFile(refs), grown);
}

// Add, delete by hand, run again: the deleted entry stays deleted, in
// every format; --readd adds it once more; -v tells it.
TEST_F(UserFiles, ADeletedEntryStaysDeleted) {
    const std::string feed = put("feed.xml", rss(sleep + dreams));
    const std::string refs = dir + "/refs.bib";
    ASSERT_EQ(runFeedbib({"--cite", "--cache", cache(), "--update", refs, feed}).status, 0);
    const std::string added = readFile(refs);
    ASSERT_EQ(entriesIn(added), 2u) << added;
    writeFile(refs, withoutEntry(added, "doe2024sleep"));
    ASSERT_EQ(entriesIn(readFile(refs)), 1u);

    // The next morning brings a new item, and the deleted one again.
    const std::string more = put("more.xml", rss(sleep + dreams + winter));
    RunResult again = runFeedbib({"--cite", "--cache", cache(), "-v", "--update", refs, more});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "feedbib: " + refs +
                             ": 1 entry added (1 known, 1 removed by you not added again); 1 feed: 0 unchanged, 0 failed\n");
    std::string now = readFile(refs);
    EXPECT_EQ(entriesIn(now), 2u) << now;
    EXPECT_EQ(now.find("10.5555/ex.1"), std::string::npos) << now;
    EXPECT_NE(now.find("10.5555/ex.3"), std::string::npos) << now;

    // --readd adds it once more, and then it is there.
    RunResult readded = runFeedbib({"--cite", "--cache", cache(), "--readd", "--update", refs, more});
    EXPECT_EQ(readded.status, 0) << readded.err;
    EXPECT_EQ(readded.err, "");
    now = readFile(refs);
    EXPECT_EQ(entriesIn(now), 3u) << now;
    EXPECT_NE(now.find("10.5555/ex.1"), std::string::npos) << now;
    RunResult quiet = runFeedbib({"--cite", "--cache", cache(), "--update", refs, more});
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(readFile(refs), now);

    // A file made anew (or emptied) owes nothing to the one before it.
    writeFile(refs, withoutEntry(readFile(refs), "doe2024sleep"));
    ASSERT_EQ(runFeedbib({"--cite", "--cache", cache(), "--update", refs, more}).status, 0);
    EXPECT_EQ(entriesIn(readFile(refs)), 2u);
    writeFile(refs, "\n");
    ASSERT_EQ(runFeedbib({"--cite", "--cache", cache(), "--update", refs, more}).status, 0);
    EXPECT_EQ(entriesIn(readFile(refs)), 3u);
    std::remove(refs.c_str());
    ASSERT_EQ(runFeedbib({"--cite", "--cache", cache(), "--update", refs, more}).status, 0);
    EXPECT_EQ(entriesIn(readFile(refs)), 3u);

    // Without the store nothing is remembered: a deleted entry comes back.
    const std::string other = dir + "/other.bib";
    ASSERT_EQ(runFeedbib({"--cite", "--no-cache", "--update", other, feed}).status, 0);
    writeFile(other, withoutEntry(readFile(other), "doe2024sleep"));
    ASSERT_EQ(runFeedbib({"--cite", "--no-cache", "--update", other, feed}).status, 0);
    EXPECT_EQ(entriesIn(readFile(other)), 2u);

    // --readd is for an --update file.
    RunResult usage = runFeedbib({"--cite", "--readd", feed});
    EXPECT_EQ(usage.status, 2);
    EXPECT_EQ(usage.err, "feedbib: --readd needs --update (see --help)\n");
}

TEST_F(UserFiles, ADeletedEntryStaysDeletedInEveryFormat) {
    const std::string feed = put("feed.xml", rss(sleep + dreams));
    for (const std::string format : {"biblatex", "csl-json", "ris"}) {
        const std::string refs = dir + "/refs." + format;
        ASSERT_EQ(runFeedbib({"--cite", "--cache", cache(), "--format", format, "--update", refs, feed}).status, 0);
        std::string text = readFile(refs);
        // The first entry's DOI goes from the file, as when it is deleted.
        const std::string doi = "10.5555/ex.1";
        std::size_t at;
        while ((at = text.find(doi)) != std::string::npos) text.replace(at, doi.size(), "10.5555/gone");
        writeFile(refs, text);
        RunResult r = runFeedbib({"--cite", "--cache", cache(), "-v", "--update", refs, feed});
        EXPECT_EQ(r.status, 0) << format << r.err;
        EXPECT_NE(r.err.find("0 entries added (2 known, 1 removed by you not added again)"), std::string::npos)
            << format << r.err;
        EXPECT_EQ(readFile(refs), text) << format;
    }
}

// The report: per output, the entries, the known ones, the feeds (those
// a 304 answered), the failures; nothing without -v.
TEST_F(UserFiles, TheVerboseReport) {
    TestServer server;
    server.server.Get("/feed.xml", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("If-None-Match") == "\"v1\"") {
            response.status = 304;
            return;
        }
        response.set_header("ETag", "\"v1\"");
        response.set_content(rss(sleep + dreams), "application/rss+xml");
    });
    server.start();
    const std::string url = server.url("/feed.xml");
    const std::string local = put("local.xml", rss(winter));
    const std::string missing = dir + "/missing.xml";
    RunResult first = runFeedbib({"--cite", "--cache", cache(), url, local});
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(entriesIn(first.out), 3u);
    const std::string known = put("known.bib", first.out);
    RunResult second = runFeedbib({"--cite", "--cache", cache(), "--verbose", "--known", known, url, local, missing});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "feedbib: " + missing +
                              ": cannot open: No such file or directory\n"
                              "feedbib: standard output: 0 entries written (3 known); 3 feeds: 1 unchanged, 1 failed\n");
    const std::string out = dir + "/out.bib";
    RunResult toFile = runFeedbib({"--cite", "--no-cache", "-v", "-o", out, local});
    EXPECT_EQ(toFile.err, "feedbib: " + out + ": 1 entry written (0 known); 1 feed: 0 failed\n");
}

}  // namespace
