// The entry records that feeds give, compared byte for byte.
#include "feed_test_support.hpp"

namespace {

// One row of the table. The test wraps channel with rss() before writing the file, and what names
// the row when a check fails.
struct ConversionCase {
    const char* what;
    const char* channel;   // the content of the first channel
    const char* expected;  // standard output
};

// Expected texts follow one form: fields are joined by a comma and a line break, so an item
// without children leaves an empty line between the braces. An element named link in any letter
// case becomes url, other names stay as written. Trimming works inwards from both ends and stops
// at a line break: tab, A, space, line break, space becomes A, space, line break, since the last
// space goes and the break then protects the space before it.
const ConversionCase conversionCases[] = {
    {"worked example",
     "<title>Journal</title><item><title>Dark matter found</title><link> /articles/17 </link>"
     "<category>Physics</category><category>Space</category></item>",
     "@article{FixMe,\ntitle = {Dark matter found},\nurl = {/articles/17},\ncategory = {Physics},\n"
     "category = {Space}\n}\n\n"},
    {"item without children gives an empty record, item with one child no separator",
     "<item/><item><title>A</title></item>",
     "@article{FixMe,\n\n}\n\n@article{FixMe,\ntitle = {A}\n}\n\n"},
    {"element without character data",
     "<item><enclosure url=\"http://x/a.mp3\" length=\"1\" type=\"audio/mpeg\"/></item>",
     "@article{FixMe,\nenclosure = {}\n}\n\n"},
    {"repeated names, and link beside url give two url fields",
     "<item><link>a</link><url>b</url><LINK>c</LINK><Link>d</Link></item>",
     "@article{FixMe,\nurl = {a},\nurl = {b},\nurl = {c},\nurl = {d}\n}\n\n"},
    {"names keep prefix and letter case; names are compared whole",
     "<item xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:atom=\"http://www.w3.org/2005/Atom\">"
     "<dc:creator>Smith JA</dc:creator><atom:link href=\"x\">y</atom:link><links>z</links>"
     "<pubDate>Mon, 01 Jan 2024</pubDate></item>",
     "@article{FixMe,\ndc:creator = {Smith JA},\natom:link = {y},\nlinks = {z},\npubDate = {Mon, 01 Jan 2024}\n}\n\n"},
    {"trimming stops at line breaks, tabs and no-break spaces are trimmed",
     "<item><a>  Dark matter  </a><b>\n  Dark matter\n</b><c>\tA \n </c><d> \t </d><e>\xC2\xA0x\xC2\xA0</e></item>",
     "@article{FixMe,\na = {Dark matter},\nb = {\n  Dark matter\n},\nc = {A \n},\nd = {},\ne = {x}\n}\n\n"},
    {"braces, backslashes and other BibTeX specials pass unchanged",
     "<item><title>a {b} \\c</title><note>{ 100% &amp; \"q\" #</note></item>",
     "@article{FixMe,\ntitle = {a {b} \\c},\nnote = {{ 100% & \"q\" #}\n}\n\n"},
    {"children are not descended into: one field with all character data",
     "<item><title>Dark <i>matter</i> <![CDATA[<found>]]></title></item>",
     "@article{FixMe,\ntitle = {Dark matter<found>}\n}\n\n"},
    {"escaped markup and CDATA descriptions read the same",
     "<item><description>&lt;p&gt;Dark &lt;b&gt;matter&lt;/b&gt;&lt;/p&gt;</description>"
     "<description><![CDATA[<p>Dark <b>matter</b></p>]]></description>"
     "<Description><![CDATA[<p>A</p><p>B</p>]]></Description></item>",
     "@article{FixMe,\ndescription = {Dark matter},\ndescription = {Dark matter},\nDescription = {A\n\nB}\n}\n\n"},
    {"comments, processing instructions and text between items give no record",
     "<item><title>A</title></item><!-- between --><?pi x?><item><title>B</title></item><!-- after -->",
     "@article{FixMe,\ntitle = {A}\n}\n\n@article{FixMe,\ntitle = {B}\n}\n\n"},
    {"elements of other names after the items give no record",
     "<item><title>A</title></item><image><url>u</url><link>l</link></image>",
     "@article{FixMe,\ntitle = {A}\n}\n\n"},
    {"channel children before the first item give nothing",
     "<title>T</title><link>L</link><description>D</description><item><title>A</title></item>",
     "@article{FixMe,\ntitle = {A}\n}\n\n"},
    {"comments, processing instructions and text directly in an item give no field",
     "<item><!-- note --><title>A</title>stray text<?pi x?><link>l</link><!-- end --></item>",
     "@article{FixMe,\ntitle = {A},\nurl = {l}\n}\n\n"},
    {"items of prefixed or namespaced names are no items",
     "<item><title>A</title></item><x:item xmlns:x=\"u\"><title>B</title></x:item>"
     "<item xmlns=\"u\"><title>C</title></item><Item><title>D</title></Item>",
     "@article{FixMe,\ntitle = {A}\n}\n\n"},
    {"non-ASCII names and values are written in UTF-8 unchanged",
     "<item><t\xC3\xADtulo>Caf\xC3\xA9 &#x2014; &#128512; \xE6\x97\xA5\xE6\x9C\xAC</t\xC3\xADtulo></item>",
     "@article{FixMe,\nt\xC3\xADtulo = {Caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC}\n}\n\n"},
    {"no item in the channel gives no output", "<title>T</title>", ""},
};

// GoogleTest calls this to print the parameter; without it the struct would be shown as raw bytes.
// It is found through the namespace of ConversionCase, so it has to stay in the same one.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.what; }

// Joins the fixture, which has put and the run helper, with the parameter that GetParam returns.
class Conversion : public FeedTest, public testing::WithParamInterface<ConversionCase> {};

// Standard error is checked as well, so a row whose output is right but which causes a warning
// still fails.
TEST_P(Conversion, WritesTheExpectedRecords) {
    const ConversionCase& c = GetParam();
    RunResult r = runFeedbib({put("feed.xml", rss(c.channel))});
    EXPECT_EQ(r.out, c.expected) << c.what;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The tests are numbered by their place in the table, so a row put in the middle shifts the
// numbers of those after it. New rows at the end keep existing test filters valid.
INSTANTIATE_TEST_SUITE_P(Feeds, Conversion, testing::ValuesIn(conversionCases));

class ConvertFeed : public FeedTest {};

// If both channels were read, a second record with title B would follow.
TEST_F(ConvertFeed, OnlyTheFirstChannelOfTheRssRootIsRead) {
    std::string feed =
        "<rss><channel><item><title>A</title></item></channel>"
        "<channel><item><title>B</title></item></channel></rss>";
    RunResult r = runFeedbib({put("two.xml", feed)});
    EXPECT_EQ(r.out, "@article{FixMe,\ntitle = {A}\n}\n\n");
}

// Three ways to miss the expected shape: another root element, an rss root without a channel, and
// a root in capitals, since XML names are case-sensitive. None of them counts as a failure, so the
// status stays 0.
TEST_F(ConvertFeed, DocumentsThatAreNoRssGiveNothingAndTheRunGoesOn) {
    std::string atom = put("atom.xml", "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>x</title></entry></feed>");
    std::string noChannel = put("nochannel.xml", "<rss><item><title>x</title></item></rss>");
    std::string rssUpper = put("upper.xml", "<RSS><channel><item><title>x</title></item></channel></RSS>");
    std::string good = put("good.xml", rss("<item><title>A</title></item>"));
    // The good feed comes last, so its record appears only if the run gets past the other three.
    RunResult r = runFeedbib({atom, noChannel, rssUpper, good});
    EXPECT_EQ(r.out, "@article{FixMe,\ntitle = {A}\n}\n\n");
    EXPECT_EQ(r.status, 0);
}

// The entity t holds markup, so it becomes a title element of the item and gives a field of its
// own, while j is plain text inside source. The space between the b and i elements is dropped as
// white space between tags, hence "ab" and not "a b".
TEST_F(ConvertFeed, InternalEntitiesAreResolvedAndWhiteSpaceTextIsNoNode) {
    std::string feed =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY j \"Journal of Tests\"><!ENTITY t \"<title>From an "
        "entity</title>\">]>\n<rss><channel><item>&t;<source>&j;</source>"
        "<title><b>a</b> <i>b</i></title></item></channel></rss>";
    RunResult r = runFeedbib({put("entities.xml", feed)});
    EXPECT_EQ(r.out, "@article{FixMe,\ntitle = {From an entity},\nsource = {Journal of Tests},\ntitle = {ab}\n}\n\n");
}

// The single byte E9 is é in ISO-8859-1 and must come out as the two UTF-8 bytes C3 A9. The
// encoding named in the declaration is what makes the input readable, as E9 followed by "<" is not
// valid UTF-8.
TEST_F(ConvertFeed, FeedsInOtherEncodingsAreConverted) {
    std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item><title>Caf\xE9</title>"
                         "</item></channel></rss>";
    RunResult r = runFeedbib({put("latin1.xml", latin1)});
    EXPECT_EQ(r.out, "@article{FixMe,\ntitle = {Caf\xC3\xA9}\n}\n\n");
}

}  // namespace
