// Citation mode's entries completed from the DOI registries (--enrich),
// against a stand-in for Crossref and DataCite on 127.0.0.1 that answers
// with records in their documented shapes (invented values): which
// registry is asked for which DOI, what the entries become, that every
// failure leaves the entry plain --cite writes, the order of the output
// whatever the order of the answers, the cache between runs, and the
// options.
#include "feed_test_support.hpp"
#include "registry_server.hpp"

#include <arpa/inet.h>
#include <sqlite3.h>
#include <zlib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

// Gives run options whose environment list holds the one NAME=value entry passed in; the other
// options keep their defaults.
RunOptions withEnvironment(std::string entry) {
    RunOptions options;
    options.environment = {std::move(entry)};
    return options;
}

using Registry = RegistryServer::Registry;

// Wraps the items in one RSS 2.0 channel. The dc and prism prefixes are declared on the root
// element because the items use them, and a prefix without a declaration is an error to a
// namespace-aware XML parser.
std::string feedOf(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\">\n<channel>\n"
           "<title>Latest articles</title>\n" +
           items + "\n</channel>\n</rss>\n";
}

// The feed gives initials for the authors and no volume, issue or pages, so the full given names
// and those fields in the expected entry can only have come from the record.
const std::string tidalItem =
    "<item><title>Tidal rhythms of the estuary</title><link>https://journal.example.org/articles/42</link>"
    "<dc:creator>M. Tanaka</dc:creator><dc:creator>O. Grant</dc:creator>"
    "<pubDate>Fri, 05 Mar 2021 05:00:00 GMT</pubDate><prism:doi>10.5555/jes.2021.0042</prism:doi>"
    "<prism:publicationName>Journal of Example Studies</prism:publicationName></item>";
// The DOI stands in the guid alone, as a doi.org URL, and there is no creator, so the expected
// author must come from DataCite.
const std::string birdsItem =
    "<item><title>Counts of estuary birds</title><link>https://data.example.org/records/7</link>"
    "<pubDate>Mon, 01 Jun 2020 00:00:00 GMT</pubDate>"
    "<guid isPermaLink=\"false\">https://doi.org/10.5061/dryad.x1</guid></item>";
// No DOI is written here. The one the tests expect to be asked for, 10.48550/arXiv.2401.01234,
// follows from the arXiv link with its version "v1" left off.
const std::string sleepItem =
    "<item><title>Learning to sleep</title><link>https://arxiv.org/abs/2401.01234v1</link>"
    "<dc:creator>Jane Doe</dc:creator><pubDate>Tue, 02 Jan 2024 00:00:00 GMT</pubDate>"
    "<description>We teach a model to sleep.</description></item>";
// This item offers nothing to look up, neither a DOI nor an arXiv link. Tests that add it to a
// feed expect "1 without a DOI" in the summary.
const std::string notesItem =
    "<item><title>Notes from the field</title><link>https://journal.example.org/notes/3</link>"
    "<dc:creator>Sam Reed</dc:creator><pubDate>Wed, 03 Mar 2021 00:00:00 GMT</pubDate></item>";

// The print date is in June while the online and issued dates are in March, so a wrong choice of
// date would show as "month = jun". The DOI inside the reference list belongs to another work and
// must not end up in the entry.
const std::string tidalRecord = R"json({"status":"ok","message-type":"work","message-version":"1.0.0","message":{
  "DOI":"10.5555/jes.2021.0042","type":"journal-article","publisher":"Example Society",
  "title":["Tidal rhythms of the estuary"],"container-title":["Journal of Example Studies"],
  "author":[{"given":"Mei","family":"Tanaka","sequence":"first","affiliation":[]},
            {"given":"Oliver","family":"Grant","suffix":"Jr.","sequence":"additional","affiliation":[]}],
  "published-print":{"date-parts":[[2021,6,1]]},"published-online":{"date-parts":[[2021,3,5]]},
  "issued":{"date-parts":[[2021,3,5]]},"volume":"143","issue":"9","page":"3456-3462",
  "ISSN":["0000-0001","0000-0002"],"URL":"https://doi.org/10.5555/jes.2021.0042",
  "reference-count":2,"reference":[{"key":"r1","DOI":"10.5555/other.1"},{"key":"r2","unstructured":"A book."}]}})json";
// The record's title goes on with ", 2010-2020" where the feed's stops, which lets the expected
// entry show that the feed's title is kept. The creator is an organization, so its name must not
// be split into given and family parts.
const std::string birdsRecord = R"json({"data":{"id":"10.5061/dryad.x1","type":"dois","attributes":{
  "doi":"10.5061/dryad.x1","types":{"resourceTypeGeneral":"Dataset"},
  "creators":[{"name":"Example Bird Survey","nameType":"Organizational","affiliation":[]}],
  "titles":[{"title":"Counts of estuary birds, 2010-2020"}],"publisher":"Example Data","publicationYear":2020,
  "dates":[{"date":"2020-06-01","dateType":"Issued"}],"url":"https://data.example.org/records/7"}}})json";
// Kim is known to the record alone, and both sides have an abstract: the expected entry takes the
// author from here but keeps the feed's abstract. The record gives a year and no month, so the
// month too has to come from the feed.
const std::string sleepRecord = R"json({"data":{"id":"10.48550/arxiv.2401.01234","type":"dois","attributes":{
  "doi":"10.48550/arxiv.2401.01234","types":{"resourceTypeGeneral":"Preprint","resourceType":"Article"},
  "creators":[{"name":"Doe, Jane","nameType":"Personal","givenName":"Jane","familyName":"Doe"},
              {"name":"Kim, Yu","nameType":"Personal","givenName":"Yu","familyName":"Kim"}],
  "titles":[{"title":"Learning to sleep"}],"publisher":"arXiv","publicationYear":2024,
  "subjects":[{"subject":"Machine Learning (cs.LG)"}],
  "descriptions":[{"description":"A longer abstract of the record.","descriptionType":"Abstract"}]}}})json";

// What a reader can trace: the key is family name, year and first title word (tanaka, 2021,
// tidal), "3456-3462" becomes "3456--3462", and of the two ISSNs the first is written. The blank
// line at the end lets the tests join expected entries with + to get the whole output.
const std::string tidalEnriched =
    "@article{tanaka2021tidal,\n"
    "  author = {Tanaka, Mei and Grant, Jr., Oliver},\n"
    "  title = {Tidal rhythms of the estuary},\n"
    "  journal = {Journal of Example Studies},\n"
    "  year = {2021},\n"
    "  month = mar,\n"
    "  volume = {143},\n"
    "  number = {9},\n"
    "  pages = {3456--3462},\n"
    "  doi = {10.5555/jes.2021.0042},\n"
    "  url = {https://journal.example.org/articles/42},\n"
    "  issn = {0000-0001}\n"
    "}\n\n";
// The inner braces make BibTeX treat the organization as one name. In the key the same name is run
// together in lower case, giving examplebirdsurvey2020counts. As there is no journal, the
// publisher goes to howpublished.
const std::string birdsEnriched =
    "@misc{examplebirdsurvey2020counts,\n"
    "  author = {{Example Bird Survey}},\n"
    "  title = {Counts of estuary birds},\n"
    "  year = {2020},\n"
    "  month = jun,\n"
    "  doi = {10.5061/dryad.x1},\n"
    "  url = {https://data.example.org/records/7},\n"
    "  howpublished = {Example Data}\n"
    "}\n\n";
// The eprint has lost the version while the url keeps the "v1" of the feed's link. The DOI appears
// in lower case, as in the record, though the request is made with "arXiv".
const std::string sleepEnriched =
    "@misc{doe2024learning,\n"
    "  author = {Doe, Jane and Kim, Yu},\n"
    "  title = {Learning to sleep},\n"
    "  year = {2024},\n"
    "  month = jan,\n"
    "  doi = {10.48550/arxiv.2401.01234},\n"
    "  url = {https://arxiv.org/abs/2401.01234v1},\n"
    "  howpublished = {arXiv},\n"
    "  keywords = {Machine Learning (cs.LG)},\n"
    "  eprint = {2401.01234},\n"
    "  archiveprefix = {arXiv},\n"
    "  abstract = {We teach a model to sleep.}\n"
    "}\n\n";
// No registry can add to this entry, so its text is the same with and without --enrich.
const std::string notesPlain =
    "@misc{reed2021notes,\n"
    "  author = {Reed, Sam},\n"
    "  title = {Notes from the field},\n"
    "  year = {2021},\n"
    "  month = mar,\n"
    "  url = {https://journal.example.org/notes/3}\n"
    "}\n\n";

// A port that nothing listens on.
int closedPort() {
    // The address keeps port 0 from its zero initialization, which makes bind choose a free port;
    // getsockname then reads which one it was. As listen is never called and the socket is closed,
    // a connection to that port is refused rather than left waiting.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // This is both input and output for getsockname: it must hold the size of the buffer before
    // the call.
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The kernel fills in the port in network byte order, so it is turned round before it is used
    // as a number in a URL.
    return ntohs(address.sin_port);
}

class Enrich : public FeedTest {
protected:
    // feedbib --cite --enrich pointed at the stand-in, with a cache of the
    // test's own, then `more`.
    RunResult enriched(const std::vector<std::string>& more, const RunOptions& options = {}) {
        std::vector<std::string> words = {"--cite", "--enrich"};
        for (const std::string& word : registry.apiOptions()) words.push_back(word);
        for (const std::string& word : more) words.push_back(word);
        return runFeedbib(words, options);
    }
    // Two runs with these words share one store, which is how the tests see what a run remembers
    // of an earlier one.
    std::vector<std::string> cached(const std::string& feed) { return {"--cache", cache, feed}; }

    // Three DOIs get a record; the notes item has none to look up. Each record is put at one
    // registry, so a lookup of the birds' DOI at Crossref fails and has to go on to DataCite.
    void serveTheFourRecords() {
        registry.record(Registry::crossref, "10.5555/jes.2021.0042", tidalRecord);
        registry.record(Registry::datacite, "10.5061/dryad.x1", birdsRecord);
        registry.record(Registry::datacite, "10.48550/arXiv.2401.01234", sleepRecord);
    }

    RegistryServer registry;
    // The initializer may use dir because the members of the base class are built before those of
    // this class. The folder itself is not made here: feedbib has to make it, and one test checks
    // the permissions it gets.
    std::string cache = dir + "/cache";
};

// The four items take four different paths: found at Crossref, found at DataCite after Crossref,
// asked at DataCite straight away, and not asked at all.
TEST_F(Enrich, CompletesEntriesFromBothRegistries) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem + birdsItem + sleepItem + notesItem));
    // The plus sign in the address is there to be encoded: the User-Agent must carry it as it is,
    // the query string as %2B.
    RunResult r = enriched({"--mailto", "jane+lab@example.org", "--cache", cache, feed});
    EXPECT_EQ(r.out, tidalEnriched + birdsEnriched + sleepEnriched + notesPlain);
    // An entry left plain is told on stderr, but it does not count as a failure of the run.
    EXPECT_EQ(r.err, "feedbib: 1 of 4 entries not completed: 1 without a DOI\n");
    EXPECT_EQ(r.status, 0);

    // Crossref first, DataCite when Crossref knows nothing of the DOI, and
    // arXiv's DOI at DataCite alone; every request names feedbib and the
    // address.
    EXPECT_EQ(registry.count(Registry::crossref, "10.5555/jes.2021.0042"), 1u);
    EXPECT_EQ(registry.count(Registry::datacite, "10.5555/jes.2021.0042"), 0u);
    EXPECT_EQ(registry.count(Registry::crossref, "10.5061/dryad.x1"), 1u);
    EXPECT_EQ(registry.count(Registry::datacite, "10.5061/dryad.x1"), 1u);
    EXPECT_EQ(registry.count(Registry::crossref, "10.48550/arXiv.2401.01234"), 0u);
    EXPECT_EQ(registry.count(Registry::datacite, "10.48550/arXiv.2401.01234"), 1u);
    // The first DOIs of the two prefixes in one Crossref list, then
    // DataCite's own arXiv DOI and the one Crossref did not hold, each in a
    // list of its own as each came.
    EXPECT_EQ(registry.count(), 3u);
    // The same number as the count of requests above, so each of them was for a list and no work
    // was asked for by itself.
    EXPECT_EQ(registry.listCount(), 3u);
    for (const RegistryServer::Request& request : registry.requests()) {
        // The first eight characters are "feedbib/"; what follows the slash is left open, so this
        // check does not depend on the version.
        EXPECT_EQ(request.userAgent.substr(0, 8), "feedbib/") << request.target;
        EXPECT_NE(request.userAgent.find(" (mailto:jane+lab@example.org)"), std::string::npos) << request.userAgent;
        // A bare plus sign in a query is commonly read as a space, which would turn the address
        // into another one.
        EXPECT_NE(request.target.find("&mailto=jane%2Blab%40example.org"), std::string::npos) << request.target;
        EXPECT_EQ(request.accept, request.registry == Registry::crossref ? "application/json" : "application/vnd.api+json");
    }
}

TEST_F(Enrich, WithoutAnAddressTheUserAgentNamesFeedbibAloneAndTheEnvironmentMayGiveOne) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem));
    // An empty value means no address and is not an error, unlike a value that is not an address,
    // which the usage test expects to be refused.
    RunResult plain = enriched({"--no-cache", feed}, withEnvironment("FEEDBIB_MAILTO="));
    EXPECT_EQ(plain.out, tidalEnriched);
    RunResult fromEnvironment =
        enriched({"--no-cache", feed}, withEnvironment("FEEDBIB_MAILTO=lab@example.org"));
    EXPECT_EQ(fromEnvironment.out, tidalEnriched);
    // Both runs go without the cache; with it the second would find the record kept and make no
    // request. The log is in the order of the runs: index 0 is the run without an address, index 1
    // the one with it.
    std::vector<RegistryServer::Request> requests = registry.requests();
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run when
    // it is shorter.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].userAgent.find("mailto"), std::string::npos);
    EXPECT_EQ(requests[0].target.find("mailto"), std::string::npos);
    EXPECT_EQ(requests[0].userAgent.substr(0, 8), "feedbib/");
    EXPECT_NE(requests[1].userAgent.find("(mailto:lab@example.org)"), std::string::npos);
    EXPECT_NE(requests[1].target.find("&mailto=lab%40example.org"), std::string::npos);
}

TEST_F(Enrich, PercentEncodesTheDoiInThePath) {
    // Chosen for its characters: an unescaped # would end the path and begin a fragment, and < and
    // > are not allowed in a URL.
    const std::string doi = "10.5555/(SICI)1097-0258<3.0.CO;2-#>";
    registry.record(Registry::crossref, doi,
                    R"({"message-type":"work","message":{"DOI":"10.5555/(SICI)1097-0258<3.0.CO;2-#>","volume":"8"}})");
    // The angle brackets are escaped here for XML, so the DOI has to be unescaped from the feed
    // first and then percent-encoded for the request.
    const std::string feed = put("feed.xml", feedOf("<item><title>Old</title><prism:doi>10.5555/(SICI)1097-0258&lt;3.0.CO;2-#&gt;"
                                                    "</prism:doi><prism:publicationName>J</prism:publicationName></item>"));
    RunResult r = enriched({"--no-cache", feed});
    EXPECT_NE(r.out.find("  volume = {8},\n"), std::string::npos) << r.out;
    std::vector<RegistryServer::Request> requests = registry.requests();
    ASSERT_EQ(requests.size(), 1u);
    // 82 is the length of the expected text up to and including the & after rows=1. The parameters
    // that follow are not compared. The slash inside the DOI stays as it is, and rows matches the
    // one DOI asked for.
    EXPECT_EQ(requests[0].target.substr(0, 82),
              "/crossref/works?filter=doi:10.5555/%28SICI%291097-0258%3C3.0.CO%3B2-%23%3E&rows=1&");
    // Where there is no list route, the work's own.
    registry.refuseLists(404);
    r = enriched({"--no-cache", feed});
    EXPECT_NE(r.out.find("  volume = {8},\n"), std::string::npos) << r.out;
    requests = registry.requests();
    // One request from the first run, then two from the second: the list that is refused with 404
    // and the work by itself.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].target, "/crossref/works/10.5555/%28SICI%291097-0258%3C3.0.CO%3B2-%23%3E");
    EXPECT_EQ(requests[2].doi, doi);
}

// Each case must give the very bytes that a run without --enrich gives, a reason in the summary
// and exit status 0. The notes item stays in the feed so that the summary has two reasons to put
// together.
TEST_F(Enrich, EveryFailureLeavesTheEntryPlainCiteWrites) {
    const std::string doi = "10.5555/jes.2021.0042";
    const std::string feed = put("feed.xml", feedOf(tidalItem + notesItem));
    RunResult plain = runFeedbib({"--cite", feed});
    ASSERT_EQ(plain.status, 0);
    using Answer = RegistryServer::Answer;
    // An empty list of answers for a registry stands for a 404 there, filled in by the loop below.
    // The reason is the wording expected in the summary.
    struct Case {
        const char* what;
        std::vector<Answer> crossref;
        std::vector<Answer> datacite;
        std::string reason;
        std::vector<std::string> options;
    };
    // The text is well-formed JSON with a title of 10 << 20 = 10485760 characters, so it is the
    // size that gets it refused and not its syntax.
    const std::string tenMegabytes = "{\"message\":{\"title\":[\"" + std::string(10 << 20, 'x') + "\"]}}";
    // The sum checked after the loop has one term per case, in this order: 2 for the 404s, 3 for
    // the 429, which is tried again, then 1 each for the 503, the two 500 cases, the two stalls
    // and the malformed JSON, 2 for the number in place of a string, and 1 for the large answer,
    // 14 in all. A new case needs its term there.
    const Case cases[] = {
        {"404 at both", {}, {}, "not found", {}},
        {"429 with Retry-After, three times", {{429, "", {{"Retry-After", "1"}}, 0}}, {}, "HTTP 429", {}},
        {"503 without Retry-After", {{503, "busy", {}, 0}}, {}, "HTTP 503", {}},
        {"500", {{500, "oops", {}, 0}}, {}, "HTTP 500", {}},
        {"a 500 after a 404 at Crossref", {}, {{500, "", {}, 0}}, "HTTP 500", {}},
        {"a stall", {{200, tidalRecord, {}, 3000}}, {}, "timed out", {"--timeout", "1"}},
        {"a stall past --max-time", {{200, tidalRecord, {}, 3000}}, {}, "timed out", {"--max-time", "1"}},
        {"JSON that does not parse", {{200, tidalRecord.substr(0, 200), {}, 0}}, {}, "malformed answer", {}},
        {"a number where a string belongs",
         {{200, R"({"message-type":"work","message":{"DOI":"10.5555/jes.2021.0042","volume":143}})", {}, 0}}, {},
         "unexpected answer", {}},
        {"a 10 MB answer", {{200, tenMegabytes, {}, 0}}, {}, "answer too large", {}},
    };
    for (const Case& c : cases) {
        if (!c.crossref.empty()) registry.answer(Registry::crossref, doi, c.crossref);
        else registry.answer(Registry::crossref, doi, {{404, "Resource not found.", {}, 0}});
        if (!c.datacite.empty()) registry.answer(Registry::datacite, doi, c.datacite);
        else registry.answer(Registry::datacite, doi, {{404, "", {}, 0}});
        std::vector<std::string> words = c.options;
        // With a cache, what one case left behind could answer the next one without a request.
        words.push_back("--no-cache");
        words.push_back(feed);
        RunResult r = enriched(words);
        EXPECT_EQ(r.out, plain.out) << c.what;
        // Two of two because the notes entry is counted along with the failed one; the reason of
        // the failure comes first.
        EXPECT_EQ(r.err, "feedbib: 2 of 2 entries not completed: 1 " + c.reason + ", 1 without a DOI\n") << c.what;
        EXPECT_EQ(r.status, 0) << c.what;
    }
    // A DOI that no list holds is asked alone too: the 404s, and the work
    // that does not read, twice at Crossref.
    EXPECT_EQ(registry.count(Registry::crossref, doi), std::size_t{2 + 3 + 1 + 1 + 1 + 1 + 1 + 1 + 2 + 1});

    // A registry that is down.
    const std::string down = "http://127.0.0.1:" + std::to_string(closedPort());
    RunResult r = runFeedbib({"--cite", "--enrich", "--no-cache", "--crossref-api", down, "--datacite-api", down, feed});
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "feedbib: 2 of 2 entries not completed: 1 registry unreachable, 1 without a DOI\n");
    EXPECT_EQ(r.status, 0);
}

// The items have a title and a DOI and nothing else, so the entry type, the container and the
// pages in the output can only be the registry's.
TEST_F(Enrich, TheKindOfWorkReachesEveryFormat) {
    registry.record(Registry::crossref, "10.5555/conf.1",
                    R"({"message-type":"work","message":{"type":"proceedings-article","container-title":["Proc. Ex."],
                        "page":"70-79","publisher":"Example Press"}})");
    registry.record(Registry::crossref, "10.5555/book.2",
                    R"({"message-type":"work","message":{"type":"book-chapter","container-title":["The Handbook"]}})");
    const std::string feed = put("feed.xml", feedOf(
        "<item><title>Fast sorting</title><prism:doi>10.5555/conf.1</prism:doi></item>"
        "<item><title>Roots</title><prism:doi>10.5555/book.2</prism:doi></item>"));
    // Each piece is searched for by itself, so neither their order nor the other fields are fixed
    // here. With no author and no year the key is "anon" and the first title word. RIS lines end
    // in CR LF, and the page range 70-79 is split there, with 70 as its start page.
    const std::pair<std::string, std::vector<std::string>> formats[] = {
        {"bibtex", {"@inproceedings{anonfast,\n", "  booktitle = {Proc. Ex.},\n", "  pages = {70--79},\n",
                    "  publisher = {Example Press}\n", "@incollection{anonroots,\n", "  booktitle = {The Handbook},\n"}},
        {"biblatex", {"@inproceedings{anonfast,\n", "  booktitle = {Proc. Ex.},\n", "  pages = {70--79},\n",
                      "  publisher = {Example Press}\n", "@incollection{anonroots,\n"}},
        {"csl-json", {"\"type\": \"paper-conference\"", "\"container-title\": \"Proc. Ex.\"", "\"type\": \"chapter\"",
                      "\"container-title\": \"The Handbook\""}},
        {"ris", {"TY  - CPAPER\r\n", "T2  - Proc. Ex.\r\n", "SP  - 70\r\n", "TY  - CHAP\r\n", "T2  - The Handbook\r\n"}},
    };
    for (const auto& [format, pieces] : formats) {
        RunResult r = enriched({"--no-cache", "--format", format, feed});
        EXPECT_EQ(r.status, 0) << format;
        for (const std::string& piece : pieces) EXPECT_NE(r.out.find(piece), std::string::npos) << format << ": " << piece << "\n" << r.out;
    }
}

// Here the entry is completed and one feed is missing, which gives status 1. The failure cases
// above are the other half of the rule: a lookup that fails leaves it at 0.
TEST_F(Enrich, TheExitStatusSpeaksOfFeedsOnly) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem));
    // Nothing is ever written to this path, so opening it fails.
    const std::string missing = dir + "/missing.xml";
    RunResult r = enriched({"--no-cache", feed, missing});
    EXPECT_EQ(r.out, tidalEnriched);
    EXPECT_EQ(r.err, "feedbib: " + missing + ": cannot open: No such file or directory\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Enrich, TheOutputKeepsTheFeedsOrderWhateverTheOrderOfTheAnswers) {
    // Many items over two feeds, their records answered after delays that
    // put the answers in another order than the items.
    std::string first, second;
    // Items 0 to 24 go to the first feed and 25 to 39 to the second, so the order has to hold
    // across two feeds as well as inside one. Every fifth item (4, 9, up to 39) gets no answer,
    // which makes the 8 not found.
    for (int i = 0; i < 40; ++i) {
        const std::string doi = "10.5555/order." + std::to_string(i);
        const std::string item = "<item><title>Item " + std::to_string(i) + "</title><prism:doi>" + doi +
                                 "</prism:doi><prism:publicationName>J</prism:publicationName></item>";
        (i < 25 ? first : second) += item;
        if (i % 5 == 4) continue;  // unknown: not found
        // The delay goes up and down with i: items 0, 1, 2 and 3 get 0, 60, 120 and 15, so 3 can
        // be ready before 1 and 2. The family name repeats every seven items, which makes the keys
        // collide on purpose.
        registry.answer(Registry::crossref, doi,
                        {{200,
                          R"({"message-type":"work","message":{"author":[{"family":"Author)" + std::to_string(i % 7) +
                              R"(","given":"A."}],"volume":")" + std::to_string(i) + R"(","issued":{"date-parts":[[2020]]}}})",
                          {},
                          (i * 37) % 11 * 15}});
    }
    const std::string a = put("a.xml", feedOf(first));
    const std::string b = put("b.xml", feedOf(second));
    // The run with one job sets the reference that the runs with more jobs are compared with.
    RunResult one = enriched({"--no-cache", "-j", "1", a, b});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.err, "feedbib: 8 of 40 entries not completed: 8 not found\n");
    // Keys are made after the merge, in the feeds' order: the same author
    // and year in order get their letters in order.
    EXPECT_NE(one.out.find("@article{author02020item,\n"), std::string::npos) << one.out;
    // Items 0 and 7 are both by Author0, from 2020 and titled "Item", so they want the same key.
    // The first in the feed gets author02020item and the next one the letter a.
    EXPECT_NE(one.out.find("@article{author02020itema,\n"), std::string::npos) << one.out;
    // Keys alone would not tell which item got which letter; the volume is the item's number and
    // shows that item 0 comes before item 7.
    EXPECT_LT(one.out.find("volume = {0}"), one.out.find("volume = {7}"));
    // With more jobs the answers may arrive in other orders. Both the entries and the summary must
    // match the single-job run byte for byte.
    for (const char* jobs : {"4", "32"}) {
        RunResult many = enriched({"--no-cache", "-j", jobs, a, b});
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.err, one.err) << jobs;
    }
}

TEST_F(Enrich, ASecondRunAsksNothing) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem + birdsItem + sleepItem + notesItem));
    RunResult first = enriched(cached(feed));
    ASSERT_EQ(first.out, tidalEnriched + birdsEnriched + sleepEnriched + notesPlain);
    // Kept as a base for the two later comparisons: no more requests after the cached run, and
    // twice as many after the uncached one.
    const std::size_t asked = registry.count();
    EXPECT_EQ(asked, 3u);
    RunResult second = enriched(cached(feed));
    EXPECT_EQ(second.out, first.out);
    // The entry without a DOI is counted again in a warm run, so the summary does not change when
    // nothing is asked.
    EXPECT_EQ(second.err, first.err);
    EXPECT_EQ(registry.count(), asked);
    // The folder and the file are the user's alone.
    struct stat folder {}, file {};
    ASSERT_EQ(stat(cache.c_str(), &folder), 0);
    ASSERT_EQ(stat((cache + "/feedbib.sqlite3").c_str(), &file), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: 0700 for the folder
    // and 0600 for the store.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    // Without the cache, everything is asked again.
    RunResult uncached = enriched({"--no-cache", feed});
    EXPECT_EQ(uncached.out, first.out);
    EXPECT_EQ(registry.count(), 2 * asked);
}

// Runs SQL on a cache's file; gives the first column of the first row,
// or "" when there is none.
std::string onCache(const std::string& file, const std::string& sql) {
    // The tests use this to read what feedbib stored and to alter it behind its back. A failed
    // open or statement is reported as a test failure, but the function still returns.
    sqlite3* database = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    std::string first;
    char* error = nullptr;
    // A lambda without captures can be passed as the C callback that sqlite3_exec wants; the
    // string to fill comes in through the void pointer. It returns 0 because another value would
    // abort the statement.
    auto take = [](void* into, int, char** values, char**) {
        // SQLite passes a null pointer for an SQL NULL, and a string cannot be assigned from that.
        if (values[0] != nullptr) *static_cast<std::string*>(into) = values[0];
        return 0;
    };
    // The error text stays null on success, so it is tested before it is streamed.
    EXPECT_EQ(sqlite3_exec(database, sql.c_str(), take, &first, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
    // The connection is closed before the function returns, so the next run of feedbib does not
    // meet one of the test's own on the file.
    sqlite3_close(database);
    return first;
}

// A warm run takes each record as the build read it into the cache; from a
// form of another build, or one that does not read, it reads the kept
// answer again, with the same entries, and keeps its own form.
TEST_F(Enrich, AKeptRecordGivesTheSameEntryFromItsFormOrFromItsAnswer) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem + birdsItem + sleepItem + notesItem));
    const std::string file = cache + "/feedbib.sqlite3";
    RunResult first = enriched(cached(feed));
    ASSERT_EQ(first.out, tidalEnriched + birdsEnriched + sleepEnriched + notesPlain);
    const std::size_t asked = registry.count();
    // Identifies the build under test as it writes itself into the store. The value is read from
    // the first run rather than written here, so the test holds for each build.
    const std::string writer = onCache(file, "SELECT DISTINCT form_by FROM works");
    ASSERT_FALSE(writer.empty());
    // A form of one byte, with its true CRC-32 worked out below. Stored together they pass the
    // checksum, so that case gets as far as reading the form and fails there.
    const unsigned char notAForm = 0xff;
    const std::string checksumOfNotAForm = std::to_string(crc32(0, &notAForm, 1));
    struct Case {
        const char* what;
        std::string change;
    };
    // The first change does nothing and is the control. The "damaged forms" case leaves the old
    // checksum in place, so bytes and checksum disagree, while the last case sets both to match.
    const Case cases[] = {
        {"as the first run kept them", "SELECT 1"},
        {"forms of another build", "UPDATE works SET form_by = 'another build'"},
        {"no forms", "UPDATE works SET form = x'', form_by = '', form_checksum = 0"},
        {"damaged forms", "UPDATE works SET form = CAST('damaged' AS BLOB)"},
        {"forms that do not read", "UPDATE works SET form = x'ff', form_checksum = " + checksumOfNotAForm},
    };
    // The cases work on one store in turn. That is sound because each run puts back the forms that
    // the change spoiled, which the count at the end of the loop checks before the next change is
    // made.
    for (const Case& c : cases) {
        onCache(file, c.change);
        RunResult again = enriched(cached(feed));
        EXPECT_EQ(again.out, first.out) << c.what;
        EXPECT_EQ(again.err, first.err) << c.what;
        // The forms are made again from the answers kept in the store, so no change to them may
        // cost a request.
        EXPECT_EQ(registry.count(), asked) << c.what;
        // Three works are in the store, and all must be in this build's form again. The length
        // test leaves out the empty form and the single byte 0xff that the cases put in.
        EXPECT_EQ(onCache(file, "SELECT count(*) FROM works WHERE form_by = '" + writer + "' AND length(form) > 1"), "3")
            << c.what;
    }
}

TEST_F(Enrich, NotFoundIsRememberedAndThePrefixsRegistryIsAskedFirst) {
    // The tidal DOI gets no record at either registry here, so it is the one not found, while the
    // birds' DOI is held by DataCite.
    const std::string feed = put("feed.xml", feedOf(birdsItem + tidalItem));
    registry.record(Registry::datacite, "10.5061/dryad.x1", birdsRecord);
    RunResult first = enriched(cached(feed));
    EXPECT_EQ(first.err, "feedbib: 1 of 2 entries not completed: 1 not found\n");
    EXPECT_EQ(registry.count(), 4u);  // Crossref and DataCite for each
    RunResult second = enriched(cached(feed));
    EXPECT_EQ(second.out, first.out);
    // The count stays at 4, so the failed lookup was answered from the store as well as the
    // successful one.
    EXPECT_EQ(registry.count(), 4u);

    // A new DOI of the prefix DataCite answered for is asked there first.
    const std::string other = "10.5061/dryad.x2";
    registry.record(Registry::datacite, other, R"({"data":{"attributes":{"doi":"10.5061/dryad.x2","publicationYear":2019}}})");
    const std::string next = put("next.xml", feedOf("<item><title>More birds</title><prism:doi>" + other + "</prism:doi></item>"));
    RunResult third = enriched(cached(next));
    // The item has no date, so the year can only come from DataCite's record.
    EXPECT_NE(third.out.find("  year = {2019},\n"), std::string::npos) << third.out;
    EXPECT_EQ(registry.count(Registry::datacite, other), 1u);
    // Each run is a feedbib process of its own, so what it knows about the prefix must have come
    // through the store.
    EXPECT_EQ(registry.count(Registry::crossref, other), 0u);
}

TEST_F(Enrich, TwoRunsMayShareTheCacheAtOnce) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem + birdsItem + sleepItem + notesItem));
    const std::string expected = tidalEnriched + birdsEnriched + sleepEnriched + notesPlain;
    RunResult a, b;
    // The thread writes b and the main thread writes a; b is not read before the join, so the two
    // share no result.
    std::thread other([&] { b = enriched(cached(feed)); });
    a = enriched(cached(feed));
    other.join();
    EXPECT_EQ(a.out, expected);
    EXPECT_EQ(b.out, expected);
    EXPECT_EQ(a.err, "feedbib: 1 of 4 entries not completed: 1 without a DOI\n");
    EXPECT_EQ(b.err, a.err);
    // How many requests the two runs made together is not checked, as either may or may not find
    // the other's records in time. What counts is that the store they leave is complete enough for
    // a third run to ask nothing.
    const std::size_t asked = registry.count();
    RunResult third = enriched(cached(feed));
    EXPECT_EQ(third.out, expected);
    EXPECT_EQ(registry.count(), asked);
}

TEST_F(Enrich, ACacheThatCannotBeUsedGivesOneWarningAndTheRunGoesOn) {
    serveTheFourRecords();
    const std::string feed = put("feed.xml", feedOf(tidalItem + notesItem));
    const std::string expected = tidalEnriched + notesPlain;
    const std::string summary = "feedbib: 1 of 2 entries not completed: 1 without a DOI\n";

    // A damaged file.
    std::filesystem::create_directories(cache);
    // The file has a plausible size but does not begin with the header of an SQLite database, so
    // it is recognized as something else.
    writeFile(cache + "/feedbib.sqlite3", std::string(4096, 'x'));
    RunResult damaged = enriched(cached(feed));
    EXPECT_EQ(damaged.out, expected);
    EXPECT_EQ(damaged.err, "feedbib: the cache " + cache + "/feedbib.sqlite3 is not used: it is not an SQLite database\n" +
                               summary);
    EXPECT_EQ(damaged.status, 0);

    // A folder that cannot be made.
    const std::string plainFile = put("plain-file", "x");
    // A path below a plain file cannot be made a folder even by root, so this case needs no change
    // of user.
    RunResult notAFolder = enriched({"--cache", plainFile + "/cache", feed});
    EXPECT_EQ(notAFolder.out, expected);
    EXPECT_EQ(notAFolder.err, "feedbib: the cache " + plainFile + "/cache/feedbib.sqlite3 is not used: the folder " +
                                  plainFile + "/cache cannot be made: Not a directory\n" + summary);

    // A folder its user cannot write, with a store in it: as nobody when
    // the tests run as root.
    const std::string readOnly = dir + "/read-only";
    // The store is made by a run that may still write there, so the later run meets a folder with
    // a usable store in it and not an empty one.
    RunResult made = enriched({"--cache", readOnly, feed});
    ASSERT_EQ(made.out, expected);
    ASSERT_EQ(made.err, summary);
    RunOptions options;
    // Permission bits do not hold root back, so as root the run is given another user. That user
    // must be able to pass through the test's folder and read the feed, and must own the read-only
    // folder and the store in it, or the run would fail for another reason than the one tested.
    if (geteuid() == 0) {
        options.userId = 65534;
        ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        ASSERT_EQ(chmod(feed.c_str(), 0644), 0);
        ASSERT_EQ(chown(readOnly.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown((readOnly + "/feedbib.sqlite3").c_str(), 65534, 65534), 0);
    }
    // Read and search but no write, set after the store was made because the first run needed to
    // write.
    ASSERT_EQ(chmod(readOnly.c_str(), 0500), 0);
    const std::size_t asked = registry.count();
    RunResult readOnlyRun = enriched({"--cache", readOnly, feed}, options);
    EXPECT_EQ(readOnlyRun.out, expected);
    EXPECT_EQ(readOnlyRun.err, "feedbib: the cache " + readOnly + "/feedbib.sqlite3 is not used: its folder cannot be written\n" +
                                   summary);
    EXPECT_EQ(readOnlyRun.status, 0);
    // The store already holds the tidal record, yet it is asked for again: a cache that is not
    // used is not read from either.
    EXPECT_EQ(registry.count(), asked + 1);
    // Gives the owner write permission again, without which the store could not be deleted from
    // the folder by an ordinary user.
    chmod(readOnly.c_str(), 0700);
}

// These runs call runFeedbib directly, because enriched() always adds --cite and --enrich and many
// cases need one or both to be absent.
TEST_F(Enrich, UsageErrors) {
    const std::string feed = put("feed.xml", feedOf(tidalItem));
    // Two rules stack for --mailto: it is refused with no mode at all and also with --cite alone.
    // An empty --mailto= is an error, while an empty FEEDBIB_MAILTO elsewhere means no address.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--mailto", "jane@example.org", feed}, "--mailto needs --enrich"},
        {{"--no-cache", feed}, "--no-cache needs --cite"},
        {{"--cache", "x", feed}, "--cache needs --cite"},
        {{"--cite", "--mailto", "jane@example.org", feed}, "--mailto needs --enrich"},
        {{"--cite", "--crossref-api", "http://127.0.0.1:1", feed}, "--crossref-api needs --enrich"},
        {{"--cite", "--enrich", "--datacite-api", "ftp://mirror.example", feed},
         "--datacite-api needs an http or https URL, not 'ftp://mirror.example'"},
        {{"--cite", "--enrich", "--mailto", "jane at example.org", feed},
         "--mailto needs an e-mail address, not 'jane at example.org'"},
        {{"--cite", "--enrich", "--mailto=", feed}, "--mailto needs an e-mail address, not ''"},
        {{"--cite", "--cache", "x", "--no-cache", feed}, "--cache and --no-cache exclude each other"},
        {{"--cite", "--enrich", "--cache"}, "--cache needs a value"},
    };
    for (const auto& [words, message] : cases) {
        RunResult r = runFeedbib(words);
        // Nothing may reach stdout before the options are found good. The status is 2, apart from
        // the 1 that a failed feed gives.
        EXPECT_EQ(r.out, "") << message;
        EXPECT_EQ(r.err, "feedbib: " + message + " (see --help)\n");
        EXPECT_EQ(r.status, 2) << message;
    }
    // A bad address from the environment is refused in the same way as one from the option, but
    // the message names the variable, as that is where the user has to look.
    RunResult badEnvironment = runFeedbib({"--cite", "--enrich", "--no-cache", feed}, withEnvironment("FEEDBIB_MAILTO=nobody"));
    EXPECT_EQ(badEnvironment.err, "feedbib: FEEDBIB_MAILTO needs an e-mail address, not 'nobody' (see --help)\n");
    EXPECT_EQ(badEnvironment.status, 2);
    EXPECT_EQ(registry.count(), 0u);
}

// An entry completed from the registries and then deleted from the
// --update file stays deleted: it is held back before its lookup, and -v
// tells the entries the registries completed.
TEST_F(Enrich, ADeletedCompletedEntryStaysDeleted) {
    serveTheFourRecords();
    // Both items can be completed and the notes item is left out, so the counts in the messages
    // are about these two entries alone.
    const std::string feed = put("feed.xml", feedOf(tidalItem + sleepItem));
    const std::string refs = dir + "/refs.bib";
    RunResult first = enriched({"-v", "--update", refs, "--cache", cache, feed});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "feedbib: " + refs +
                             ": 2 entries added (0 known); 1 feed: 0 unchanged, 0 failed; 2 of 2 completed from the "
                             "registries\n");
    ASSERT_EQ(readFile(refs), tidalEnriched + sleepEnriched);
    // Plays the user's part: the file is written again with the tidal entry gone.
    writeFile(refs, sleepEnriched);
    const std::size_t asked = registry.count();

    RunResult again = enriched({"-v", "--update", refs, "--no-cache", feed});
    EXPECT_EQ(again.err, "feedbib: " + refs +
                             ": 1 entry added (1 known); 1 feed: 0 failed; 1 of 1 completed from the registries\n");
    EXPECT_EQ(readFile(refs), sleepEnriched + tidalEnriched) << "without the cache nothing is remembered";
    // The run above has put the entry back, so it is deleted a second time before the run that has
    // the cache.
    writeFile(refs, sleepEnriched);

    RunResult kept = enriched({"-v", "--update", refs, "--cache", cache, feed});
    EXPECT_EQ(kept.status, 0) << kept.err;
    // The first run left its memory in the cache, so the tidal entry is recognized as removed. "0
    // of 0" shows that it was held back before it came to a lookup.
    EXPECT_EQ(kept.err, "feedbib: " + refs +
                            ": 0 entries added (1 known, 1 removed by you not added again); 1 feed: 0 unchanged, 0 "
                            "failed; 0 of 0 completed from the registries\n");
    EXPECT_EQ(readFile(refs), sleepEnriched);
    EXPECT_EQ(registry.count(), asked + 1) << "only the run without the cache asked again";
}

}  // namespace

namespace {

// A work's answer made up from its DOI, at either registry.
std::optional<RegistryServer::Answer> madeUpWork(Registry which, const std::string& doi, const std::string& prefix) {
    // rfind with position 0 compares at the start of the DOI only, so this is a test for the
    // prefix. No value means that the registry does not have the work.
    if (doi.rfind(prefix, 0) != 0) return std::nullopt;
    // The two shapes differ in what they leave in an entry: Crossref's gives volume 7, DataCite's
    // gives howpublished "Example Data". The test below looks for both.
    if (which == Registry::crossref)
        return RegistryServer::Answer{
            200, R"({"status":"ok","message-type":"work","message":{"DOI":")" + doi +
                     R"(","type":"journal-article","container-title":["Example Letters"],"volume":"7","issued":{"date-parts":[[2022]]}}})",
            {}, 0};
    return RegistryServer::Answer{
        200, R"({"data":{"id":")" + doi + R"(","type":"dois","attributes":{"doi":")" + doi +
                 R"(","types":{"resourceTypeGeneral":"Dataset"},"publisher":"Example Data","publicationYear":2022}}})",
        {}, 0};
}

}  // namespace

TEST_F(Enrich, AsksUpToFiftyDoisARequestAndLearnsEachPrefixsRegistryOnce) {
    // 240 DOIs of three prefixes: two at Crossref, one at DataCite; one
    // DOI that Crossref's list leaves out, and one of a Crossref prefix
    // that is DataCite's.
    std::string items;
    std::vector<std::string> dois;
    for (int i = 0; i < 240; ++i) {
        // The prefixes take turns, 80 DOIs each, and the number after "/w." is the index: 0, 1 and
        // 2 are the first of their prefixes.
        const char* prefix = i % 3 == 0 ? "10.5555" : i % 3 == 1 ? "10.6666" : "10.5061";
        dois.push_back(std::string(prefix) + "/w." + std::to_string(i));
        items += "<item><title>Work " + std::to_string(i) + "</title><prism:doi>" + dois.back() + "</prism:doi></item>\n";
    }
    // 7 % 3 is 1 and 9 % 3 is 0, so these two names match the prefixes given out above. Neither is
    // the first of its prefix, so both are asked for when the prefix's registry is already known
    // and turns out not to give them in its list.
    const std::string moved = "10.6666/w.7";
    const std::string dropped = "10.5555/w.9";
    // The moved DOI has to be handled first, as its prefix would otherwise match among Crossref's.
    // The function refers to local strings, which outlive the run that calls it.
    registry.fallback([&](Registry which, const std::string& doi) -> std::optional<RegistryServer::Answer> {
        if (doi == moved) return which == Registry::datacite ? madeUpWork(which, doi, "10.6666") : std::nullopt;
        if (which == Registry::crossref) {
            if (auto made = madeUpWork(which, doi, "10.5555")) return made;
            return madeUpWork(which, doi, "10.6666");
        }
        return madeUpWork(which, doi, "10.5061");
    });
    registry.dropFromList(Registry::crossref, dropped);
    const std::string feed = put("feed.xml", feedOf(items));
    RunResult r = enriched({"--no-cache", feed});
    EXPECT_EQ(r.status, 0);
    // An empty stderr means that all 240 were completed, the two exceptions included.
    EXPECT_EQ(r.err, "");
    // An @ opens each entry and occurs nowhere else in these works, so counting it counts the
    // entries.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '@'), 240);
    for (const std::string& doi : dois) {
        // The moved DOI counts as DataCite's in spite of its prefix.
        const bool datacite = doi.rfind("10.5061", 0) == 0 || doi == moved;
        const std::size_t atCrossref = registry.count(Registry::crossref, doi);
        const std::size_t atDataCite = registry.count(Registry::datacite, doi);
        if (doi == dropped) {
            // In a list, not found there nor at DataCite, then asked alone.
            EXPECT_EQ(atCrossref, 2u) << doi;
        } else if (doi == moved) {
            EXPECT_EQ(atCrossref, 1u) << doi;
            EXPECT_EQ(atDataCite, 1u) << doi;
        } else if (datacite) {
            // Only the first of the prefix is asked at Crossref.
            EXPECT_EQ(atCrossref, doi == "10.5061/w.2" ? 1u : 0u) << doi;
            // Asked exactly once even for the first of the prefix, so the request that taught
            // feedbib the registry also brought the record.
            EXPECT_EQ(atDataCite, 1u) << doi;
        } else {
            EXPECT_EQ(atCrossref, 1u) << doi;
            EXPECT_EQ(atDataCite, 0u) << doi;
        }
    }
    EXPECT_NE(r.out.find("  volume = {7},\n"), std::string::npos);
    EXPECT_NE(r.out.find("  howpublished = {Example Data}\n"), std::string::npos);
    for (const RegistryServer::Request& request : registry.requests())
        EXPECT_LE(request.dois.size(), 50u) << request.target;
    // After the first DOI of each prefix, 158 are left for Crossref and 79 for DataCite, which
    // takes at least 4 and 2 lists of 50. The bound of 12 leaves room for the first lookups and
    // the two exceptions, but not for asking one by one.
    EXPECT_LE(registry.count(), 12u) << registry.count();
    // Puts the actual number into GoogleTest's report, where a change below the bound can still be
    // seen.
    RecordProperty("requests", static_cast<int>(registry.count()));
}

// One request in 24 hours means 86400 seconds between requests, far more than a minute. The run
// must give up and leave the entry plain instead of waiting.
TEST_F(Enrich, ARegistryThatAsksForMoreThanAMinuteBetweenRequestsIsBusy) {
    serveTheFourRecords();
    registry.everyAnswer({{"X-Rate-Limit-Limit", "1"}, {"X-Rate-Limit-Interval", "24h"}});
    const std::string feed = put("feed.xml", feedOf(tidalItem + notesItem));
    RunResult plain = runFeedbib({"--cite", feed});
    RunResult r = enriched({"--no-cache", feed});
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, "feedbib: 2 of 2 entries not completed: 1 registry busy, 1 without a DOI\n");
    EXPECT_EQ(r.status, 0);
    // The limit becomes known from the headers of the first answer, so one request is made and no
    // second.
    EXPECT_EQ(registry.count(), 1u);
}

TEST_F(Enrich, ARegistryThatDoesNotAnswerInTimeIsAskedNothingMore) {
    // Three DOIs of one prefix: the first alone, the others once its
    // registry is known; the first times out, and the others are not asked.
    std::string items;
    for (int i = 0; i < 3; ++i)
        items += "<item><title>Work " + std::to_string(i) + "</title><prism:doi>10.5555/slow." + std::to_string(i) +
                 "</prism:doi></item>";
    // Each DOI would get a good answer, so the delay is the one thing that can make the lookups
    // fail.
    registry.fallback([](Registry, const std::string& doi) -> std::optional<RegistryServer::Answer> {
        return RegistryServer::Answer{200, R"({"message-type":"work","message":{"DOI":")" + doi + R"("}})", {}, 0};
    });
    registry.delayEveryAnswer(3000);
    const std::string feed = put("feed.xml", feedOf(items));
    RunResult r = enriched({"--no-cache", "--timeout", "1", feed});
    // The two DOIs that were never asked for are counted under the same reason as the one that
    // timed out.
    EXPECT_EQ(r.err, "feedbib: 3 of 3 entries not completed: 3 timed out\n");
    // The first request timed out, and no other was made.
    EXPECT_EQ(registry.count(), 1u);
}

TEST_F(Enrich, DotSegmentsOfADoiReachTheRegistryAsTheyAre) {
    // Without lists the DOI has to go into the path, and that is where dot segments have a
    // meaning.
    registry.refuseLists(404);
    // This record is the trap: a client that normalizes the path turns 10.5555/./x into 10.5555/x
    // and gets volume 1, which must not appear. The volumes 2 and 3 mark the right works.
    registry.record(Registry::crossref, "10.5555/x", R"({"message-type":"work","message":{"DOI":"10.5555/x","type":"journal-article","container-title":["J"],"volume":"1"}})");
    registry.record(Registry::crossref, "10.5555/./x", R"({"message-type":"work","message":{"DOI":"10.5555/./x","type":"journal-article","container-title":["J"],"volume":"2"}})");
    registry.record(Registry::crossref, "10.5555/../y", R"({"message-type":"work","message":{"DOI":"10.5555/../y","type":"journal-article","container-title":["J"],"volume":"3"}})");
    const std::string feed =
        put("feed.xml", feedOf("<item><title>Here</title><prism:doi>10.5555/./x</prism:doi></item>"
                               "<item><title>Up</title><prism:doi>10.5555/../y</prism:doi></item>"));
    RunResult r = enriched({"--no-cache", feed});
    EXPECT_NE(r.out.find("  volume = {2},\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  volume = {3},\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  volume = {1},\n"), std::string::npos) << r.out;
    std::vector<std::string> targets;
    // Requests for a list carry no single DOI here and are left out, which leaves the paths of the
    // works.
    for (const RegistryServer::Request& request : registry.requests())
        if (!request.doi.empty()) targets.push_back(request.target);
    // Sorted so that the check does not depend on which work was asked for first. "%2E%2E/y" comes
    // before "%2E/x" because % sorts before the slash.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"/crossref/works/10.5555/%2E%2E/y", "/crossref/works/10.5555/%2E/x"}));
}

namespace {

// A PubMed item of a PubMed search feed: a PMID and no DOI.
std::string pubmedItem(const std::string& pmid, const std::string& title) {
    // The PMID stands in the link and in the guid. The author is in PubMed's style, family name
    // and then initials, without a comma.
    return "<item><title>" + title + "</title><link>https://pubmed.ncbi.nlm.nih.gov/" + pmid +
           "/</link><dc:creator>Okafor A</dc:creator><guid isPermaLink=\"false\">pubmed:" + pmid + "</guid></item>";
}

// An esummary document in E-utilities' shape.
std::string summaryOf(const std::string& pmid, const std::string& doi) {
    // With an empty doi the list of ids holds the PMID alone; otherwise the DOI and a PMC id
    // follow it, so the DOI has to be picked by its type and not by its place at the end.
    std::string ids = R"({"idtype":"pubmed","idtypen":1,"value":")" + pmid + R"("})";
    if (!doi.empty()) ids += R"(,{"idtype":"doi","idtypen":3,"value":")" + doi + R"("},{"idtype":"pmc","idtypen":8,"value":"PMC9000001"})";
    // Several fields have a rival: a March date beside an earlier electronic one in February, and
    // an abbreviated source beside the full journal name. The page range "123-9" is shortened and
    // stands for 123 to 129.
    return R"({"uid":")" + pmid + R"(","pubdate":"2024 Mar 5","epubdate":"2024 Feb 1","source":"J Ex Sleep",)"
           R"("authors":[{"name":"Okafor A","authtype":"Author","clusterid":""},{"name":"Lindqvist TM","authtype":"Author","clusterid":""},)"
           R"({"name":"Example Sleep Consortium","authtype":"CollectiveName","clusterid":""}],)"
           R"("title":"Naps of mice.","volume":"12","issue":"3","pages":"123-9","lang":["eng"],)"
           R"("issn":"1234-5679","essn":"","pubtype":["Journal Article"],"articleids":[)" + ids +
           R"(],"fulljournalname":"Journal of Example Sleep Research"})";
}

}  // namespace

TEST_F(Enrich, AnEntryWithAPmidAloneIsCompletedFromPubMedAndItsDoiFromCrossref) {
    // Three PMIDs, three outcomes: the first has a summary without a DOI, the second a summary
    // that leads on to Crossref, and the third is given no answer and ends as not found.
    registry.answer(Registry::pubmed, "38000001", {{200, summaryOf("38000001", ""), {}, 0}});
    registry.answer(Registry::pubmed, "38000002", {{200, summaryOf("38000002", "10.5555/naps.2"), {}, 0}});
    registry.record(Registry::crossref, "10.5555/naps.2",
                    R"({"message-type":"work","message":{"DOI":"10.5555/naps.2","type":"journal-article",)"
                    R"("container-title":["Journal of Example Sleep Research"],"volume":"12","page":"123-129",)"
                    R"("author":[{"given":"Ana","family":"Okafor"}],"publisher":"Example Press"}})");
    const std::string feed = put("feed.xml", feedOf(pubmedItem("38000001", "Naps of mice") +
                                                    pubmedItem("38000002", "Naps of rats") +
                                                    pubmedItem("38000003", "Naps of no one")));
    RunResult r = enriched({"--mailto", "lab@example.org", "--cache", cache, feed});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "feedbib: 1 of 3 entries not completed: 1 not found\n");
    // The PMID alone: PubMed's summary, its initials and its MEDLINE page
    // range read.
    EXPECT_NE(r.out.find("  author = {Okafor, A. and Lindqvist, T. M. and {Example Sleep Consortium}},\n"
                         "  title = {Naps of mice},\n"
                         "  journal = {Journal of Example Sleep Research},\n"
                         "  year = {2024},\n"
                         "  month = mar,\n"
                         "  volume = {12},\n"
                         "  number = {3},\n"
                         "  pages = {123--129},\n"),
              std::string::npos)
        << r.out;
    // The DOI that PubMed gave, completed from Crossref.
    EXPECT_NE(r.out.find("  author = {Okafor, Ana},\n  title = {Naps of rats},\n"), std::string::npos) << r.out;
    // The item has no DOI of its own, so this one has passed from PubMed's summary into the entry.
    EXPECT_NE(r.out.find("  doi = {10.5555/naps.2},\n"), std::string::npos) << r.out;
    EXPECT_EQ(registry.count(Registry::crossref, "10.5555/naps.2"), 1u);
    // One esummary request for the three, naming the tool and the address.
    std::size_t summaries = 0;
    for (const RegistryServer::Request& request : registry.requests()) {
        if (request.registry != Registry::pubmed) continue;
        ++summaries;
        // For PubMed the list of ids in a request holds PMIDs; the one without a summary was asked
        // for along with the others.
        EXPECT_EQ(request.dois.size(), 3u);
        EXPECT_NE(request.target.find("db=pubmed"), std::string::npos) << request.target;
        EXPECT_NE(request.target.find("retmode=json"), std::string::npos) << request.target;
        EXPECT_NE(request.target.find("tool=feedbib"), std::string::npos) << request.target;
        EXPECT_NE(request.target.find("email=lab%40example.org"), std::string::npos) << request.target;
        // No key was given in this run, so the parameter must be absent and not just empty.
        EXPECT_EQ(request.target.find("api_key"), std::string::npos) << request.target;
    }
    EXPECT_EQ(summaries, 1u);

    // Kept in the store by PMID: a second run asks nothing.
    const std::size_t asked = registry.count();
    RunResult again = enriched({"--mailto", "lab@example.org", "--cache", cache, feed});
    EXPECT_EQ(again.out, r.out);
    // The PMID that was not found is remembered too, or the second run would have asked for it
    // again.
    EXPECT_EQ(registry.count(), asked);

    // An API key goes with the request.
    RunResult keyed = enriched({"--no-cache", "--ncbi-api-key", "0123456789abcdef", feed});
    // The key changes the request and nothing in the entries. This run has to go without the
    // cache, since a stored answer would make no request to look at.
    EXPECT_EQ(keyed.out, r.out);
    // The log still holds the summary request of the first run, which had no key, so the last one
    // is the one to check.
    std::string lastSummary;
    for (const RegistryServer::Request& request : registry.requests())
        if (request.registry == Registry::pubmed) lastSummary = request.target;
    EXPECT_NE(lastSummary.find("api_key=0123456789abcdef"), std::string::npos) << lastSummary;
}
