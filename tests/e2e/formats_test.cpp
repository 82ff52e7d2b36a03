// Citation mode's output formats, end to end: one item written in each of
// the four, the CSL JSON array whole whatever happens to the feeds, and
// the keys and duplicates the same in every format.
#include "feed_test_support.hpp"

#include <nlohmann/json.hpp>

namespace {

// Each test writes its feeds with put, hands their paths to runFeedbib along with citation
// options, and checks the returned output, error text and exit status against fixed expectations.
// Text formats are compared byte for byte, while the JSON array is parsed where only its items
// matter. One sample item, journalFeed, is shared by several tests, so an edit to it changes what
// they expect, above all the records spelled out for each format. Exit status 0 stands for
// success, 1 for a feed that failed and 2 for a usage error.
class Formats : public FeedTest {};

// An RSS 2.0 item with every field a journal feed gives.
const std::string journalFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
    "xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\">\n<channel>\n<title>Latest articles</title>\n"
    "<item>\n"
    "<title>Soft &lt;i&gt;in situ&lt;/i&gt; actuators from CO&lt;sub&gt;2&lt;/sub&gt; in Z\xC3\xBCrich</title>\n"
    "<link>https://journal.example.org/articles/10.5555/ex.2021.001</link>\n"
    "<dc:creator>Ludwig van Beethoven</dc:creator>\n"
    "<dc:creator>M\xC3\xBCller, Anna</dc:creator>\n"
    "<prism:publicationName>Journal of Examples</prism:publicationName>\n"
    "<prism:volume>14</prism:volume>\n<prism:number>2</prism:number>\n"
    "<prism:startingPage>101</prism:startingPage>\n<prism:endingPage>110</prism:endingPage>\n"
    "<prism:doi>10.5555/ex.2021.001</prism:doi>\n<prism:issn>1234-5678</prism:issn>\n"
    "<dc:date>2021-03-05</dc:date>\n<dc:publisher>Example Press</dc:publisher>\n"
    "<category>Actuators</category>\n<category>Soft matter</category>\n"
    "<description>&lt;p&gt;We made &lt;b&gt;soft&lt;/b&gt; actuators &amp;amp; tested them.&lt;/p&gt;</description>\n"
    "</item>\n</channel>\n</rss>\n";

// The sample gives one creator as "Ludwig van Beethoven" and the other as "Müller, Anna", so both
// name orders are covered. The particle stays with the family name in the records but is left out
// of the key: beethoven, 2021 and the title word soft make beethoven2021soft.
TEST_F(Formats, OneItemInEveryFormat) {
    const std::string feed = put("feed.xml", journalFeed);
    // The bibtex case must stay first, because the check of the default format at the end reads
    // cases[0]. The cases differ in more than syntax: biblatex has one date where bibtex has year
    // and month, the publisher appears only in csl-json and ris, and the page range is 101--110,
    // 101-110 or separate SP and EP lines. The ampersand in the abstract is escaped twice in the
    // feed: the XML text &amp;amp; becomes &amp; in the HTML and then a plain &, which BibTeX
    // writes as \&.
    const std::pair<std::string, std::string> cases[] = {
        {"bibtex",
         "@article{beethoven2021soft,\n"
         "  author = {van Beethoven, Ludwig and M{\\\"u}ller, Anna},\n"
         "  title = {Soft \\textit{in situ} actuators from {CO}\\textsubscript{2} in {Z{\\\"u}rich}},\n"
         "  journal = {Journal of Examples},\n"
         "  year = {2021},\n"
         "  month = mar,\n"
         "  volume = {14},\n"
         "  number = {2},\n"
         "  pages = {101--110},\n"
         "  doi = {10.5555/ex.2021.001},\n"
         "  url = {https://journal.example.org/articles/10.5555/ex.2021.001},\n"
         "  issn = {1234-5678},\n"
         "  keywords = {Actuators, Soft matter},\n"
         "  abstract = {We made \\textbf{soft} actuators \\& tested them.}\n"
         "}\n\n"},
        {"biblatex",
         "@article{beethoven2021soft,\n"
         "  author = {van Beethoven, Ludwig and M{\\\"u}ller, Anna},\n"
         "  title = {Soft \\textit{in situ} actuators from {CO}\\textsubscript{2} in {Z{\\\"u}rich}},\n"
         "  journaltitle = {Journal of Examples},\n"
         "  date = {2021-03-05},\n"
         "  volume = {14},\n"
         "  number = {2},\n"
         "  pages = {101--110},\n"
         "  doi = {10.5555/ex.2021.001},\n"
         "  url = {https://journal.example.org/articles/10.5555/ex.2021.001},\n"
         "  issn = {1234-5678},\n"
         "  keywords = {Actuators, Soft matter},\n"
         "  abstract = {We made \\textbf{soft} actuators \\& tested them.}\n"
         "}\n\n"},
        {"csl-json",
         "[\n"
         "  {\n"
         "    \"id\": \"beethoven2021soft\",\n"
         "    \"type\": \"article-journal\",\n"
         "    \"author\": [\n"
         "      {\"family\": \"Beethoven\", \"given\": \"Ludwig\", \"non-dropping-particle\": \"van\"},\n"
         "      {\"family\": \"M\xC3\xBCller\", \"given\": \"Anna\"}\n"
         "    ],\n"
         "    \"title\": \"Soft <i>in situ</i> actuators from <span class=\\\"nocase\\\">CO</span><sub>2</sub> in "
         "<span class=\\\"nocase\\\">Z\xC3\xBCrich</span>\",\n"
         "    \"container-title\": \"Journal of Examples\",\n"
         "    \"issued\": {\"date-parts\": [[2021, 3, 5]]},\n"
         "    \"volume\": \"14\",\n"
         "    \"issue\": \"2\",\n"
         "    \"page\": \"101-110\",\n"
         "    \"DOI\": \"10.5555/ex.2021.001\",\n"
         "    \"URL\": \"https://journal.example.org/articles/10.5555/ex.2021.001\",\n"
         "    \"ISSN\": \"1234-5678\",\n"
         "    \"publisher\": \"Example Press\",\n"
         "    \"keyword\": \"Actuators, Soft matter\",\n"
         "    \"abstract\": \"We made <b>soft</b> actuators & tested them.\"\n"
         "  }\n"
         "]\n"},
        {"ris",
         "TY  - JOUR\r\n"
         "AU  - van Beethoven, Ludwig\r\n"
         "AU  - M\xC3\xBCller, Anna\r\n"
         "TI  - Soft in situ actuators from CO2 in Z\xC3\xBCrich\r\n"
         "T2  - Journal of Examples\r\n"
         "PY  - 2021\r\n"
         "DA  - 2021/03/05/\r\n"
         "VL  - 14\r\n"
         "IS  - 2\r\n"
         "SP  - 101\r\n"
         "EP  - 110\r\n"
         "DO  - 10.5555/ex.2021.001\r\n"
         "UR  - https://journal.example.org/articles/10.5555/ex.2021.001\r\n"
         "SN  - 1234-5678\r\n"
         "PB  - Example Press\r\n"
         "KW  - Actuators\r\n"
         "KW  - Soft matter\r\n"
         "AB  - We made soft actuators & tested them.\r\n"
         "ID  - beethoven2021soft\r\n"
         "ER  - \r\n"
         "\r\n"},
    };
    // The format name labels each check, and since EXPECT does not stop the test, one run reports
    // every format that differs.
    for (const auto& [format, expected] : cases) {
        RunResult r = runFeedbib({"--cite", "--format", format, feed});
        EXPECT_EQ(r.out, expected) << format;
        EXPECT_EQ(r.err, "") << format;
        EXPECT_EQ(r.status, 0) << format;
    }
    // The default is BibTeX.
    EXPECT_EQ(runFeedbib({"--cite", feed}).out, cases[0].second);
}

TEST_F(Formats, TheCslJsonArrayIsWholeWhateverHappensToTheFeeds) {
    // A channel with a title but no items loads without error and yields no records.
    const std::string empty = put("empty.xml", rss("<title>Nothing yet</title>"));
    // This path is never written, so opening it fails.
    const std::string missing = dir + "/missing.xml";
    const std::string feed = put("feed.xml", journalFeed);

    // The option is joined to its value with = here and given as two arguments elsewhere, so both
    // spellings are exercised.
    RunResult none = runFeedbib({"--cite", "--format=csl-json", empty});
    EXPECT_EQ(none.out, "[\n]\n");
    EXPECT_EQ(none.status, 0);

    // Standard output must still parse as JSON when the only feed fails; the failure shows in
    // standard error and the status alone.
    RunResult failed = runFeedbib({"--cite", "--format", "csl-json", missing});
    EXPECT_EQ(failed.out, "[\n]\n");
    EXPECT_EQ(failed.err, "feedbib: " + missing + ": cannot open: No such file or directory\n");
    EXPECT_EQ(failed.status, 1);

    // Items before and after a feed that fails are items of the one array.
    RunResult around = runFeedbib({"--cite", "--format", "csl-json", feed, missing, empty, feed});
    // One failed feed sets the status to 1 even though the others were read.
    EXPECT_EQ(around.status, 1);
    nlohmann::json items = nlohmann::json::parse(around.out);
    ASSERT_TRUE(items.is_array());
    // The feed is named twice, so its item is met before and after the failure, and the second
    // copy is dropped as a duplicate: one item, not two. ASSERT ends the test here on a mismatch,
    // before items[0] is read.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["id"], "beethoven2021soft");

    // A usage error writes nothing, not even the array.
    RunResult usage = runFeedbib({"--cite", "--format", "csl-json", "--known", missing, feed});
    // The missing path now follows --known instead of standing as a feed, and the status is 2
    // rather than 1. Output is empty, without even the opening bracket.
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.status, 2);
}

// Both titles begin with Sleep, so both items would get the key doe2024sleep, and the later one
// takes the suffix a.
TEST_F(Formats, KeysAndDuplicatesAreTheSameInEveryFormat) {
    // Two items of one author and year whose titles start alike, and the
    // first of them again in a second feed.
    const std::string item =
        "<item><title>Sleep and memory</title><link>https://journal.example.org/a1</link>"
        "<author>jdoe@example.org (Jane Doe)</author><pubDate>Tue, 05 Mar 2024 06:00:00 GMT</pubDate></item>";
    const std::string other =
        "<item><title>Sleep in winter</title><link>https://journal.example.org/a2</link>"
        "<author>jdoe@example.org (Jane Doe)</author><pubDate>Wed, 06 Mar 2024 06:00:00 GMT</pubDate></item>";
    // The order matters: the item written first keeps the plain key. The second file repeats that
    // item unchanged and must add no key.
    const std::string first = put("first.xml", rss(item + other));
    const std::string second = put("second.xml", rss(item));
    // Runs both feeds in one format and returns the keys in output order. The status check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    auto keysOf = [&](const std::string& format) {
        RunResult r = runFeedbib({"--cite", "--format", format, first, second});
        EXPECT_EQ(r.status, 0) << format;
        std::vector<std::string> keys;
        const std::string& out = r.out;
        if (format == "csl-json") {
            for (const auto& entry : nlohmann::json::parse(out)) keys.push_back(entry["id"]);
        } else if (format == "ris") {
            // The tag "ID  - " is six characters long and the key runs to the carriage return.
            // With the tag at 0 and the return at 18, the length is 18 - 0 - 6 = 12, which is
            // doe2024sleep.
            for (std::size_t at = out.find("ID  - "); at != std::string::npos; at = out.find("ID  - ", at + 1))
                keys.push_back(out.substr(at + 6, out.find('\r', at) - at - 6));
        } else {
            // An at sign marks an entry, and the key lies between the next brace and the next
            // comma. In "@article{doe2024sleep," they are at 8 and 21, giving 21 - 8 - 1 = 12
            // characters from position 9. The authors' mail addresses must therefore not reach the
            // output, as their at signs would be taken for entries.
            for (std::size_t at = out.find('@'); at != std::string::npos; at = out.find('@', at + 1))
                keys.push_back(out.substr(out.find('{', at) + 1, out.find(',', at) - out.find('{', at) - 1));
        }
        return keys;
    };
    // The comparison covers order and count as well as spelling, so a duplicate that slipped
    // through would fail as a third key.
    const std::vector<std::string> expected = {"doe2024sleep", "doe2024sleepa"};
    for (const char* format : {"bibtex", "biblatex", "csl-json", "ris"}) EXPECT_EQ(keysOf(format), expected) << format;
}

TEST_F(Formats, TheFormatIsAnOptionOfCitationMode) {
    const std::string feed = put("feed.xml", journalFeed);
    // The second case names a feed that exists, which leaves the unknown format as the only thing
    // to complain about. Its message lists the accepted names, so adding a format changes this
    // text.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        // --format turns citation mode on, which needs a feed.
        {{"--format", "ris"}, "feedbib: no feed given (see --help)\n"},
        {{"--cite", "--format", "endnote", feed},
         "feedbib: --format needs one of bibtex, biblatex, csl-json, ris, not 'endnote' (see --help)\n"},
    };
    // A usage error leaves standard output empty and explains itself on standard error.
    for (const auto& [arguments, message] : cases) {
        RunResult r = runFeedbib(arguments);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.status, 2);
    }
}

}  // namespace
