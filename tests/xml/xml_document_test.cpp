/*
 * Exercises parsing a document from a string and then walking it through a forward cursor. Each
 * test goes through parseOrFail or parseError, so a document is either accepted whole or refused
 * with a message before a node is read. Nodes come from root() or selectFirst() and lead on
 * through firstChild() and nextSibling(). They share the document's reading position, so the tests
 * ask for a node's name and attributes before its text or children. readAll flattens such a walk
 * into strings that can be compared.
 */
#include "xml/xml_document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::xml {
namespace {

// The last step's 0 leads to the first item, even with a title before it. The steps choose only
// where the walk starts: readAll then goes on to every later sibling, whatever its name.
constexpr PathStep itemPath[] = {{"rss", 1}, {"channel", 1}, {"item", 0}};

// EXPECT rather than ASSERT, because gtest's fatal checks work only in functions that return void.
// A failed parse gives null.
std::unique_ptr<XmlDocument> parseOrFail(const std::string& xml) {
    Result<std::unique_ptr<XmlDocument>> document = XmlDocument::parse(xml, "test.xml");
    EXPECT_TRUE(document.ok()) << document.message();
    return document.ok() ? std::move(*document) : nullptr;
}

// If the document parses after all, the empty string returned makes the caller's comparison with a
// message fail too.
std::string parseError(const std::string& xml) {
    Result<std::unique_ptr<XmlDocument>> document = XmlDocument::parse(xml, "test.xml");
    EXPECT_FALSE(document.ok());
    return document.ok() ? std::string() : document.message();
}

// Every element under the selected node, read to the end through the
// cursor: "name=text" of each child of each sibling.
std::vector<std::string> readAll(XmlDocument& document, std::span<const PathStep> path = itemPath) {
    std::vector<std::string> seen;
    for (XmlNode node = document.selectFirst(path); node; node = node.nextSibling()) {
        seen.push_back("[" + node.name() + "]");
        for (XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            // The name is taken first because text() moves the cursor past the element, and the
            // operands of + have no fixed order of evaluation.
            std::string name = child.name();
            seen.push_back(name + "=" + child.text());
        }
    }
    return seen;
}

TEST(XmlCursor, WalksSiblingsAndChildrenForwardSkippingWhiteSpace) {
    auto document = parseOrFail(
        "<rss>\n <channel>\n  <title>T</title>\n  <item>\n   <a>1</a>\n   <b><c>2</c> <d>3</d></b>\n"
        "   <e/>\n  </item>\n  <!-- c -->\n  <item/>\n  <other><x>9</x></other>\n </channel>\n</rss>\n");
    // The "[]" is the comment between the items: it is a node, but has no name. White space gives
    // no entry, and the blank between c and d is missing from b's text as well, hence "23" and not
    // "2 3".
    EXPECT_EQ(readAll(*document),
              (std::vector<std::string>{"[item]", "a=1", "b=23", "e=", "[]", "[item]", "[other]", "x=9"}));
}

TEST(XmlCursor, SelectsThePositionsThePathNames) {
    auto document = parseOrFail(
        "<rss><channel><item><n>first</n></item></channel><channel><item><n>second</n></item></channel></rss>");
    // Positions count from 1, so channel 2 skips the first channel together with its item.
    constexpr PathStep secondChannel[] = {{"rss", 1}, {"channel", 2}, {"item", 0}};
    EXPECT_EQ(readAll(*document, secondChannel), (std::vector<std::string>{"[item]", "n=second"}));
    constexpr PathStep secondItem[] = {{"rss", 1}, {"channel", 1}, {"item", 2}};
    // The temporary document lives until the end of the full expression, which is long enough
    // because readAll returns strings of its own.
    EXPECT_EQ(readAll(*parseOrFail("<rss><channel><item><n>1</n></item><item><n>2</n></item></channel></rss>"),
                      secondItem),
              (std::vector<std::string>{"[item]", "n=2"}));

    // A path that selects nothing gives an empty node.
    for (std::string xml : {"<feed><channel><item/></channel></feed>", "<rss><channel/></rss>", "<rss/>",
                            "<x:rss xmlns:x=\"urn:x\"><channel><item/></channel></x:rss>"})
        EXPECT_FALSE(parseOrFail(xml)->selectFirst(itemPath)) << xml;
}

TEST(XmlDocument, ParseErrorsGiveLineColumnAndProblem) {
    // The column is the one just after the offending markup: "<a></b>" fills columns 1 to 7, so 8
    // is reported. Likewise "<rss><t>&undeclared;" is 20 characters long and gives column 21. An
    // empty document has no position to report.
    EXPECT_EQ(parseError("<rss>\n<a></b>\n</rss>"), "line 2, column 8: Opening and ending tag mismatch: a line 2 and b");
    EXPECT_EQ(parseError(""), "the document is empty");
    EXPECT_EQ(parseError("<rss><t>&undeclared;</t></rss>"), "line 1, column 21: Entity 'undeclared' not defined");
    // A namespace error is one the parser recovers from, wherever it
    // stands: the reader reads on, and so does the check.
    std::string padding(4096, ' ');
    // The prefix dc is declared nowhere, yet the element keeps its full name. The padding is all
    // blanks, so the cursor skips it and only the creator is listed.
    auto sloppy = parseOrFail("<rss><channel><item>" + padding + "<dc:creator>x</dc:creator></item></channel></rss>");
    EXPECT_EQ(readAll(*sloppy), (std::vector<std::string>{"[item]", "dc:creator=x"}));
    // Nor does a warning.
    EXPECT_TRUE(parseOrFail("<rss xmlns:x=\"relative\"><x:t>a</x:t></rss>"));
}

// The first reading checks the limits that the second reading, through
// the reader, enforces; at the boundary both must agree, or a document
// would be accepted and then fail half converted.
TEST(XmlDocument, TheCheckAndTheReaderAgreeOnDepthAndTextLimits) {
    // Four elements stand around the nested ones, so nested(253) has 253 + 4 = 257 open, which
    // puts the innermost 256 levels below the root.
    auto nested = [](int depth) {
        std::string xml = "<rss><channel><item><t>";
        for (int i = 0; i < depth; ++i) xml += "<a>";
        xml += "x";
        for (int i = 0; i < depth; ++i) xml += "</a>";
        return xml + "</t></item></channel></rss>";
    };
    auto longText = [](std::size_t length) {
        return "<rss><channel><item><t>" + std::string(length, 'x') + "</t></item></channel></rss>";
    };
    auto deepest = parseOrFail(nested(253));  // 257 elements open at the innermost
    EXPECT_EQ(readAll(*deepest), (std::vector<std::string>{"[item]", "t=x"}));
    // The opening tags before the nesting take 23 characters and each "<a>" takes 3: 23 + 254 * 3
    // = 785, the end of the first start tag that is too deep.
    EXPECT_EQ(parseError(nested(254)), "line 1, column 785: elements are nested deeper than 256 levels");

    auto longest = parseOrFail(longText(10000000));
    // Entry 1 follows "[item]" and holds "t=" before the text, hence two bytes more than the limit
    // of 10000000.
    EXPECT_EQ(readAll(*longest).at(1).size(), 10000002u);
    std::string tooLong = parseError(longText(10000001));
    // A result of 0 from rfind with position 0 means that the message starts with this prefix. The
    // column itself is left open.
    EXPECT_EQ(tooLong.rfind("line 1, column ", 0), 0u) << tooLong;
    EXPECT_NE(tooLong.find(": a text is longer than 10000000 bytes"), std::string::npos) << tooLong;
}

TEST(XmlDocument, ExternalEntitiesAreNeverLoaded) {
    auto document = parseOrFail(
        "<!DOCTYPE rss [<!ENTITY e SYSTEM \"file:///etc/hostname\"><!ENTITY i \"inside\">]>"
        "<rss><channel><item><t>[&e;]</t><u>&i;</u></item></channel></rss>");
    // The reference to the external entity is no error but yields nothing, which the empty
    // brackets show. The internal entity is still replaced by its text.
    EXPECT_EQ(readAll(*document), (std::vector<std::string>{"[item]", "t=[]", "u=inside"}));
}

TEST(XmlCursor, ReadsNamespacesWhateverThePrefix) {
    auto document = parseOrFail(
        "<r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\"\n"
        "       xmlns:x=\"http://purl.org/dc/elements/1.1/\">\n"
        " <item r:about=\"https://example.org/a\"><x:creator>Ann</x:creator><title>T</title>"
        "<plain xmlns=\"\">p</plain></item>\n</r:RDF>");
    XmlNode root = document->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "r:RDF");
    EXPECT_EQ(root.namespaceUri(), "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    EXPECT_EQ(root.localName(), "RDF");
    EXPECT_TRUE(root.isElementIn("http://www.w3.org/1999/02/22-rdf-syntax-ns#", "RDF"));
    // An empty URI stands for no namespace, so it does not match an element that is in one.
    // isElementNamed is just as strict.
    EXPECT_FALSE(root.isElementIn("", "RDF"));
    EXPECT_FALSE(root.isElementNamed("RDF"));

    XmlNode item = root.firstChild();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item.isElementIn("http://purl.org/rss/1.0/", "item"));
    EXPECT_FALSE(item.isElementNamed("item"));  // in a namespace, by default
    EXPECT_EQ(item.attribute("http://www.w3.org/1999/02/22-rdf-syntax-ns#", "about"), "https://example.org/a");
    EXPECT_EQ(item.attribute("", "about"), std::nullopt);

    std::vector<std::string> seen;
    for (XmlNode child = item.firstChild(); child; child = child.nextSibling()) {
        std::string uri(child.namespaceUri()), local(child.localName()), name = child.name();
        seen.push_back(uri + " " + local + " " + name + "=" + child.text());
    }
    // The last entry starts with a blank because xmlns="" takes plain out of the default namespace
    // and leaves its URI empty.
    EXPECT_EQ(seen, (std::vector<std::string>{"http://purl.org/dc/elements/1.1/ creator x:creator=Ann",
                                              "http://purl.org/rss/1.0/ title title=T", " plain plain=p"}));
    EXPECT_FALSE(item.nextSibling());
}

TEST(XmlCursor, ReadsAttributesByNamespaceAndLocalName) {
    auto document = parseOrFail(
        "<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:e=\"urn:e\">"
        "<link rel=\"alternate\" type=\"text/html\" href=\"https://example.org/1\" e:rel=\"other\"/>"
        "<category term=\"t\" label=\"Label &amp; more\"/>"
        "<guid isPermaLink=\"false\">g</guid></feed>");
    XmlNode root = document->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.attribute("", "rel"), std::nullopt);
    XmlNode link = root.firstChild();
    ASSERT_TRUE(link.isElementIn("http://www.w3.org/2005/Atom", "link"));
    EXPECT_EQ(link.attribute("", "rel"), "alternate");
    EXPECT_EQ(link.attribute("", "type"), "text/html");
    EXPECT_EQ(link.attribute("", "href"), "https://example.org/1");
    EXPECT_EQ(link.attribute("urn:e", "rel"), "other");
    // A default namespace applies to elements, not to attributes without a prefix: link is in
    // Atom's namespace, but its rel is in none. An absent attribute gives nullopt, not an empty
    // string.
    EXPECT_EQ(link.attribute("http://www.w3.org/2005/Atom", "rel"), std::nullopt);
    EXPECT_EQ(link.attribute("", "title"), std::nullopt);
    XmlNode category = link.nextSibling();
    EXPECT_EQ(category.attribute("", "term"), "t");
    EXPECT_EQ(category.attribute("", "label"), "Label & more");
    XmlNode guid = category.nextSibling();
    EXPECT_EQ(guid.attribute("", "isPermaLink"), "false");
    EXPECT_EQ(guid.text(), "g");
    // Once its text is read, the cursor has left the element.
    EXPECT_EQ(guid.attribute("", "isPermaLink"), std::nullopt);
    EXPECT_FALSE(guid.nextSibling());
}

TEST(XmlDocument, TheRootIsReadWhateverItsName) {
    auto document = parseOrFail("<?xml version=\"1.0\"?>\n<!-- before -->\n<html><body><p>x</p></body></html>");
    XmlNode root = document->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "html");
    EXPECT_EQ(root.namespaceUri(), "");
    EXPECT_TRUE(root.isElementNamed("html"));
    XmlNode body = root.firstChild();
    EXPECT_EQ(body.name(), "body");
    // The text of an element includes that of its descendants: the x stands inside p.
    EXPECT_EQ(body.text(), "x");
    EXPECT_FALSE(body.nextSibling());
    // A text node has no element name.
    auto text = parseOrFail("<a>words<b/></a>");
    XmlNode words = text->root().firstChild();
    // A text node counts as a node here although isElement() is false, so a true node alone does
    // not promise a name or attributes.
    ASSERT_TRUE(words);
    EXPECT_FALSE(words.isElement());
    EXPECT_EQ(words.localName(), "");
    EXPECT_EQ(words.namespaceUri(), "");
    EXPECT_EQ(words.attribute("", "x"), std::nullopt);
    EXPECT_EQ(words.text(), "words");
    EXPECT_TRUE(words.nextSibling().isElementNamed("b"));
}

}  // namespace
}  // namespace feedbib::xml
