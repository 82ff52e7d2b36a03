// Lists of feeds (--feeds): a plain list or an OPML export, read where the
// option stands, in both modes; a line that is no feed is a usage error
// before any feed is read.
#include "feed_test_support.hpp"
#include "http_server.hpp"

namespace {

// An empty author leaves the whole author element out, so a title-only item is expected to give a
// record with a title field and nothing else, as itemRecord spells it.
std::string itemFeed(const std::string& title, const std::string& author = "") {
    return rss("<item><title>" + title + "</title>" + (author.empty() ? "" : "<author>" + author + "</author>") +
               "</item>");
}
// The record ends with its blank line, so expected outputs can be joined with + in feed order.
std::string itemRecord(const std::string& title) { return "@article{FixMe,\ntitle = {" + title + "}\n}\n\n"; }

// The fixture adds a local HTTP server for the tests whose feeds are named by URL; the others use
// files written by put.
class SubscriptionLists : public FeedTest {
protected:
    void SetUp() override {
        server.server.Get(R"(/(\w+)\.xml)", [](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1].str();
            res.set_content("<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>Journal of " + name +
                                "</title><item><title>On " + name + "</title><link>https://journal.example.org/" +
                                name + "</link></item></channel></rss>",
                            "application/rss+xml");
        });
        server.start("127.0.0.2");
    }
    TestServer server;
};

TEST_F(SubscriptionLists, ListedFeedsStandWhereTheOptionStands) {
    const std::string a = put("a.xml", itemFeed("A", "Smith JA"));
    const std::string b = put("b.xml", itemFeed("B", "Doe B"));
    const std::string first = put("first.xml", itemFeed("First"));
    // The list holds a comment, an empty line and a path with spaces on both sides; just the two
    // paths may count as feeds, with b read without its padding.
    const std::string list = put("list.txt", "# two feeds\n" + a + "\n\n  " + b + "  \n");
    // The feed named first stands on both sides of the option, so the expected output fixes the
    // position of the listed feeds and also shows that a feed given twice is read twice.
    RunResult plain = runFeedbib({first, "--feeds", list, first});
    EXPECT_EQ(plain.out, itemRecord("First") +
                             "@article{FixMe,\ntitle = {A},\nauthor = {Smith JA}\n}\n\n"
                             "@article{FixMe,\ntitle = {B},\nauthor = {Doe B}\n}\n\n" +
                             itemRecord("First"));
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");

    // After --pubmed, the listed feeds are read in PubMed mode.
    RunResult pubmed = runFeedbib({"--pubmed", "--feeds=" + list});
    // The author tells the modes apart: Smith JA stays as written in plain mode and becomes Smith,
    // J. A. here. This run also covers the spelling with an equals sign.
    EXPECT_EQ(pubmed.out,
              "@article{FixMe,\ntitle = {A},\nauthor = {Smith, J. A.}\n}\n\n"
              "@article{FixMe,\ntitle = {B},\nauthor = {Doe, B.}\n}\n\n");

    // The same as the feeds given one by one.
    EXPECT_EQ(runFeedbib({first, a, b, first}).out, plain.out);
}

TEST_F(SubscriptionLists, AnOpmlExportNamesItsFeedsInFoldersToo) {
    // Sleep is a direct child of body, while Memory sits inside an outline that has no xmlUrl. The
    // folder itself must yield neither a feed nor an error, and its child must still be found.
    const std::string opml = put("subscriptions.opml",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\">\n"
                                 "<head><title>My subscriptions</title></head>\n<body>\n"
                                 "<outline text=\"Sleep\" type=\"rss\" xmlUrl=\"" +
                                     server.url("/sleep.xml") +
                                     "\"/>\n"
                                     "<outline text=\"Folder\"><outline text=\"Memory\" type=\"rss\" xmlUrl=\"" +
                                     server.url("/memory.xml") + "\"/></outline>\n</body>\n</opml>\n");
    RunResult cited = runFeedbib({"--cite", "--feeds", opml});
    EXPECT_EQ(cited.err, "");
    EXPECT_EQ(cited.status, 0);
    const std::size_t sleep = cited.out.find("url = {https://journal.example.org/sleep}");
    const std::size_t memory = cited.out.find("url = {https://journal.example.org/memory}");
    // Both searches need their own check against npos: it is the largest size_t, so if memory were
    // missing, the order check below would still pass.
    EXPECT_NE(sleep, std::string::npos) << cited.out;
    EXPECT_NE(memory, std::string::npos) << cited.out;
    EXPECT_LT(sleep, memory);
    EXPECT_EQ(cited.out, runFeedbib({"--cite", server.url("/sleep.xml"), server.url("/memory.xml")}).out);
}

TEST_F(SubscriptionLists, ALineThatIsNoFeedIsAUsageErrorInBothModes) {
    const std::string good = put("good.xml", itemFeed("Good"));
    const struct {
        std::string name;
        std::string content;
        std::string why;  // after the list's path
    } cases[] = {
        {"blank.txt", good + "\nhttps://example.org/a b\n", ":2: 'https://example.org/a b' is not a well-formed URL"},
        {"option.txt", "--cite\n", ":1: '--cite' is not a feed"},
        {"broken.opml", "<opml><body>\n<outline xmlUrl=\"good.xml\"></body></opml>",
         ": line 2, column 35: Opening and ending tag mismatch: outline line 2 and body"},
        // An OPML list from elsewhere must not make the run read a local
        // file, which a plain list may name.
        {"local.opml", "<opml><body>\n<outline xmlUrl=\"" + good + "\"/></body></opml>",
         ":2: the xmlUrl '" + good + "' is not an http or https URL"},
    };
    for (const auto& c : cases) {
        const std::string list = put(c.name, c.content);
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{good, "--feeds", list}, std::vector<std::string>{"--cite", "--feeds", list}}) {
            RunResult r = runFeedbib(words);
            // In the plain run a valid feed stands before the list, so empty output shows that the
            // bad list stops the run before even that feed is written.
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err, "feedbib: " + list + c.why + "\n") << c.name;
            EXPECT_EQ(r.status, 2) << c.name;
        }
    }
    RunResult missing = runFeedbib({"--feeds", dir + "/none.txt"});
    EXPECT_EQ(missing.err, "feedbib: " + dir + "/none.txt: cannot open: No such file or directory\n");
    EXPECT_EQ(missing.status, 2);
    // A list with nothing but a comment is itself valid. Citation mode then fails for want of a
    // feed, while plain mode ends with status 0 and no output.
    const std::string empty = put("empty.txt", "# none yet\n");
    RunResult nothing = runFeedbib({"--cite", "--feeds", empty});
    EXPECT_EQ(nothing.err, "feedbib: no feed given (see --help)\n");
    EXPECT_EQ(nothing.status, 2);
    RunResult plainNothing = runFeedbib({"--feeds", empty});
    EXPECT_EQ(plainNothing.out, "");
    EXPECT_EQ(plainNothing.status, 0);
}

}  // namespace
