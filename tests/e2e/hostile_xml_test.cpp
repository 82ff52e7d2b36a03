// Hostile and broken documents: external entities and DTDs are never
// loaded, entity expansion and size attacks end promptly in error records,
// and documents in other encodings convert correctly.
#include "feed_test_support.hpp"

#include <filesystem>
#include "http_server.hpp"

#include <atomic>

namespace {

const std::string hostile = std::string(FIXTURE_DIR) + "/hostile/";

struct DocumentCase {
    const char* fixture;
    std::string out;  // with %P for the path the test passes
    int status;
};

std::string withPath(std::string text, const std::string& path) {
    for (std::size_t at = text.find("%P"); at != std::string::npos; at = text.find("%P", at + path.size()))
        text.replace(at, 2, path);
    return text;
}

class HostileXml : public FeedTest {};

TEST_F(HostileXml, HostileAndForeignDocumentsGiveExactRecords) {
    const std::vector<DocumentCase> cases = {
        // An external entity is never read: its reference stands for nothing.
        {"external-file-entity.xml", "@article{FixMe,\ntitle = {beforeafter}\n}\n\n", 0},
        {"external-dtd-file.xml", "@article{FixMe,\ntitle = {A}\n}\n\n", 0},
        {"billion-laughs.xml", loadFailure("%P", "line 1, column 7: Detected an entity reference loop"), 1},
        {"latin1.xml", "@article{FixMe,\ntitle = {Caf\u00e9 \u00e0 \u00bd prix},\ncategory = {na\u00efve}\n}\n\n", 0},
        {"utf16-bom.xml", "@article{FixMe,\ntitle = {\u65e5\u672c\u8a9e \U0001F600},\nurl = {http://x/\u00e9}\n}\n\n", 0},
        {"bad-utf8.xml",
         loadFailure("%P", "line 2, column 29: Input is not proper UTF-8, indicate encoding !\nBytes: 0xFF 0xFE 0x62 0x3C"),
         1},
        {"bad-latin1-declared-utf8.xml",
         loadFailure("%P", "line 2, column 31: Input is not proper UTF-8, indicate encoding !\nBytes: 0xE9 0x3C 0x2F 0x74"),
         1},
        {"nul-byte.xml", loadFailure("%P", "line 1, column 29: Char 0x0 out of allowed range"), 1},
    };
    for (const DocumentCase& c : cases) {
        const std::string path = hostile + c.fixture;
        RunResult r = runFeedbib({path});
        EXPECT_EQ(r.out, withPath(c.out, path)) << c.fixture;
        EXPECT_EQ(r.status, c.status) << c.fixture;
        EXPECT_EQ(r.err, "") << c.fixture;
    }
}

// The push parser lets the overlong sequence C0 A0 through in a CDATA
// section; the check refuses it, so that no record carries it.
TEST_F(HostileXml, BytesThatAreNotUtf8InACdataSectionAreRefused) {
    const std::string path = hostile + "overlong-utf8-in-cdata.xml";
    RunResult r = runFeedbib({path});
    EXPECT_EQ(r.out, loadFailure(path, "line 1, column 37: a CDATA section holds bytes "
                                     "that are not UTF-8"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

TEST_F(HostileXml, TheFileAnExternalEntityNamesNeverReachesTheOutput) {
    RunResult r = runFeedbib({hostile + "external-file-entity.xml"});
    EXPECT_EQ(r.out.find("root:"), std::string::npos);
}

// Each external reference names the test's own server, which counts every
// request it gets.
class ExternalReferences : public testing::Test {
protected:
    void SetUp() override {
        server.server.Get(".*", [this](const httplib::Request& request, httplib::Response& res) {
            if (request.path == "/feed.xml") {
                res.set_content(feed, "application/rss+xml");
                return;
            }
            ++otherRequests;
            res.set_content("<!ENTITY leak \"LEAKED\">", "application/xml-dtd");
        });
        server.start();
        const std::string base = server.url("");
        feed = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss SYSTEM \"" + base + "/rss.dtd\" [\n"
               "<!ENTITY remote SYSTEM \"" + base + "/entity.txt\">\n"
               "<!ENTITY % parameter SYSTEM \"" + base + "/parameter.dtd\">\n"
               "%parameter;\n"
               "]>\n<rss><channel><item><title>a&remote;b</title></item></channel></rss>\n";
    }
    TestServer server;
    std::string feed;
    std::atomic<int> otherRequests{0};
    const std::string expected = "@article{FixMe,\ntitle = {ab}\n}\n\n";
};

TEST_F(ExternalReferences, AreNeverFetched) {
    const std::string dir = makeTempDir();
    const std::string path = dir + "/feed.xml";
    writeFile(path, feed);
    for (const std::string& argument : {path, server.url("/feed.xml")}) {
        RunResult r = runFeedbib({argument});
        EXPECT_EQ(r.out, expected) << argument;
        EXPECT_EQ(r.status, 0) << argument;
        EXPECT_EQ(r.err, "") << argument;
    }
    EXPECT_EQ(otherRequests.load(), 0);
    std::filesystem::remove_all(dir);
}

// Documents far beyond what a feed needs end promptly in a clear result,
// without exhausting the stack or the memory.
struct GeneratedCase {
    const char* what;
    std::string document;
    std::string description;  // of the load failure, or empty for records
    std::string records;
};

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(HostileXml, HugeDocumentsGiveAClearResult) {
    const std::string quadratic = "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY a \"" + std::string(50000, 'A') +
                                  "\">]>\n<rss><channel><item><title>" + repeat("&a;", 50000) +
                                  "</title></item></channel></rss>\n";
    std::string attributes;
    for (int i = 0; i < 200000; ++i) attributes += " a" + std::to_string(i) + "=\"v\"";
    const std::vector<GeneratedCase> cases = {
        {"quadratic blow-up", quadratic, "line 3, column 631: a text is longer than 10000000 bytes", ""},
        {"nesting 100,000 deep",
         "<rss><channel><item><title>" + repeat("<a>", 100000) + "x" + repeat("</a>", 100000) +
             "</title></item></channel></rss>",
         "line 1, column 789: elements are nested deeper than 256 levels", ""},
        {"a 50 MB text node", "<rss><channel><item><title>" + std::string(50u << 20, 'x') + "</title></item></channel></rss>",
         "line 1, column 10000389: a text is longer than 10000000 bytes", ""},
        {"200,000 attributes", "<rss><channel><item" + attributes + "><title>t</title></item></channel></rss>",
         "an element has more than 1000 attributes", ""},
    };
    for (const GeneratedCase& c : cases) expectOutcome(c.what, "huge.xml", c.document, c.description, c.records);
}

// Descriptions that once tripped the HTML reader: a numeric reference too
// large for any character shows the replacement character, as in a
// browser, and markup that trips the HTML parser's own checks is read
// like any other instead of ending the process.
TEST_F(HostileXml, DescriptionsThatTripTheHtmlReaderGiveTheirText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"&amp;#xfff66ff6", "\uFFFD"},
        {"a&amp;#2222222222;b", "a\uFFFDb"},
        {"&lt;table&gt;&lt;math&gt;&lt;mi&gt;&lt;![CDATA[e]]&gt;m", "em"},
    };
    for (const auto& [description, text] : cases) {
        RunResult r = runFeedbib({put("d.xml", rss("<item><description>" + description + "</description></item>"))});
        EXPECT_EQ(r.out, "@article{FixMe,\ndescription = {" + text + "}\n}\n\n") << description;
        EXPECT_EQ(r.status, 0) << description;
        EXPECT_EQ(r.err, "") << description;
    }
}

TEST_F(HostileXml, ADocumentCutAnywhereGivesTheLoadErrorRecordsOnly) {
    const std::string whole = "<rss><channel><item><title>caf\u00e9</title></item><item><title>B</title></item></channel></rss>";
    const std::vector<std::pair<std::size_t, std::string>> cuts = {
        {whole.find("\u00e9") + 1, "line 1, column 31: Extra content at the end of the document"},
        {whole.find("</title>") + 3, "line 1, column 35: expected '>'"},
        {whole.find("<item><title>B"), "line 1, column 47: Extra content at the end of the document"},
    };
    for (const auto& [length, description] : cuts) {
        const std::string path = put("cut.xml", whole.substr(0, length));
        RunResult r = runFeedbib({path});
        EXPECT_EQ(r.out, loadFailure(path, description)) << length;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
    }
}

}  // namespace
