#include "xml/xml_document.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::platform {
namespace {

constexpr PathStep itemPath[] = {{"rss", 1}, {"channel", 1}, {"item", 0}};

std::unique_ptr<XmlDocument> parseOrFail(const std::string& xml) {
    Result<std::unique_ptr<XmlDocument>> document = XmlDocument::parse(xml, "test.xml");
    EXPECT_TRUE(document.ok()) << document.message();
    return document.ok() ? std::move(*document) : nullptr;
}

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
    EXPECT_EQ(readAll(*document),
              (std::vector<std::string>{"[item]", "a=1", "b=23", "e=", "[]", "[item]", "[other]", "x=9"}));
}

TEST(XmlCursor, SelectsThePositionsThePathNames) {
    auto document = parseOrFail(
        "<rss><channel><item><n>first</n></item></channel><channel><item><n>second</n></item></channel></rss>");
    constexpr PathStep secondChannel[] = {{"rss", 1}, {"channel", 2}, {"item", 0}};
    EXPECT_EQ(readAll(*document, secondChannel), (std::vector<std::string>{"[item]", "n=second"}));
    constexpr PathStep secondItem[] = {{"rss", 1}, {"channel", 1}, {"item", 2}};
    EXPECT_EQ(readAll(*parseOrFail("<rss><channel><item><n>1</n></item><item><n>2</n></item></channel></rss>"),
                      secondItem),
              (std::vector<std::string>{"[item]", "n=2"}));

    // A path that selects nothing gives an empty node.
    for (std::string xml : {"<feed><channel><item/></channel></feed>", "<rss><channel/></rss>", "<rss/>",
                            "<x:rss xmlns:x=\"urn:x\"><channel><item/></channel></x:rss>"})
        EXPECT_FALSE(parseOrFail(xml)->selectFirst(itemPath)) << xml;
}

TEST(XmlDocument, ParseErrorsGiveLineColumnAndProblem) {
    EXPECT_EQ(parseError("<rss>\n<a></b>\n</rss>"), "line 2, column 8: Opening and ending tag mismatch: a line 2 and b");
    EXPECT_EQ(parseError(""), "the document is empty");
    EXPECT_EQ(parseError("<rss><t>&undeclared;</t></rss>"), "line 1, column 21: Entity 'undeclared' not defined");
    // A namespace error is one the parser recovers from, wherever it
    // stands: the reader reads on, and so does the check.
    std::string padding(4096, ' ');
    auto sloppy = parseOrFail("<rss><channel><item>" + padding + "<dc:creator>x</dc:creator></item></channel></rss>");
    EXPECT_EQ(readAll(*sloppy), (std::vector<std::string>{"[item]", "dc:creator=x"}));
    // Nor does a warning.
    EXPECT_TRUE(parseOrFail("<rss xmlns:x=\"relative\"><x:t>a</x:t></rss>"));
}

// The first reading checks the limits that the second reading, through
// the reader, enforces; at the boundary both must agree, or a document
// would be accepted and then fail half converted.
TEST(XmlDocument, TheCheckAndTheReaderAgreeOnDepthAndTextLimits) {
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
    EXPECT_EQ(parseError(nested(254)), "line 1, column 785: elements are nested deeper than 256 levels");

    auto longest = parseOrFail(longText(10000000));
    EXPECT_EQ(readAll(*longest).at(1).size(), 10000002u);
    std::string tooLong = parseError(longText(10000001));
    EXPECT_EQ(tooLong.rfind("line 1, column ", 0), 0u) << tooLong;
    EXPECT_NE(tooLong.find(": a text is longer than 10000000 bytes"), std::string::npos) << tooLong;
}

TEST(XmlDocument, ExternalEntitiesAreNeverLoaded) {
    auto document = parseOrFail(
        "<!DOCTYPE rss [<!ENTITY e SYSTEM \"file:///etc/hostname\"><!ENTITY i \"inside\">]>"
        "<rss><channel><item><t>[&e;]</t><u>&i;</u></item></channel></rss>");
    EXPECT_EQ(readAll(*document), (std::vector<std::string>{"[item]", "t=[]", "u=inside"}));
}

}  // namespace
}  // namespace feedbib::platform
