#include "attribute_counter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace feedbib::xml {
namespace {

std::string tagWith(int attributes) {
    std::string tag = "<item";
    for (int i = 0; i < attributes; ++i) tag += " a" + std::to_string(i) + "=\"v\"";
    return tag + " q='>'>";
}

// Whole, and one byte at a time, so that every state meets a boundary.
bool accepts(const std::string& xml) {
    AttributeCounter whole;
    bool wholeOk = whole.feed(xml.data(), xml.size());
    AttributeCounter bytes;
    bool bytesOk = true;
    for (char c : xml) bytesOk = bytesOk && bytes.feed(&c, 1);
    EXPECT_EQ(wholeOk, bytesOk) << xml.substr(0, 80);
    return wholeOk;
}

TEST(AttributeCounter, RefusesOnlyAStartTagWithTooManyAttributes) {
    const int limit = AttributeCounter::maxAttributes;
    const std::string around =
        "<!DOCTYPE rss [<!-- [ a=b --><!ENTITY e \"<x a='1' b='2'>\"><?pi a=b ?>]>"
        "<rss><!-- a=b=c --><![CDATA[ x=y=z <a b=c> ]]><?pi x=y?><channel>";
    EXPECT_TRUE(accepts(around + tagWith(limit - 1) + "</item></channel></rss>"));
    EXPECT_FALSE(accepts(around + tagWith(limit) + "</item></channel></rss>"));
    // Equals signs in text, comments, CDATA sections, instructions, end
    // tags and the document type declaration are no attributes.
    std::string many(3 * limit, '=');
    for (const std::string& xml :
         {"<rss>" + many + "</rss>", "<!--" + many + "-->", "<![CDATA[" + many + "]]>", "<?pi " + many + "?>",
          "</rss " + many + ">", "<!DOCTYPE r [<!ENTITY e '" + many + "'>]>", "<!DOCTYPE r [<!--" + many + "-->]>",
          "<a b=\"" + many + "\" c='" + many + "'>"})
        EXPECT_TRUE(accepts(xml)) << xml.substr(0, 20);
    // Each tag counts on its own.
    std::string tags;
    for (int i = 0; i < 3; ++i) tags += tagWith(limit - 1);
    EXPECT_TRUE(accepts(tags));
}

// What the watch refuses, fed whole and one byte at a time.
AttributeCounter::Excess excessOf(const std::string& xml) {
    AttributeCounter whole;
    whole.feed(xml.data(), xml.size());
    AttributeCounter bytes;
    for (char c : xml) bytes.feed(&c, 1);
    EXPECT_EQ(whole.excess(), bytes.excess()) << xml.substr(0, 80);
    return whole.excess();
}

TEST(AttributeCounter, RefusesAStartTagACdataSectionOrADocumentTypeDeclarationTooLong) {
    using Excess = AttributeCounter::Excess;
    const std::size_t tagLimit = AttributeCounter::maxStartTagBytes;
    const std::size_t cdataLimit = AttributeCounter::maxCdataBytes;
    // Lengths from '<' to '>': "<x a='" and "'>" are 8 of the tag's bytes.
    EXPECT_EQ(excessOf("<x a='" + std::string(tagLimit - 8, '>') + "'><y b=''/></x>"), Excess::none);
    EXPECT_EQ(excessOf("<x a='" + std::string(tagLimit - 7, '>') + "'></x>"), Excess::startTagBytes);
    EXPECT_EQ(excessOf("<x" + std::string(tagLimit, ' ') + "></x>"), Excess::startTagBytes);
    // The length of one tag is not carried to the next.
    std::string tags;
    for (int i = 0; i < 3; ++i) tags += "<x a='" + std::string(tagLimit - 8, 'v') + "'>";
    EXPECT_EQ(excessOf(tags), Excess::none);
    // "<![CDATA[" and "]]>" are 12 of the section's bytes.
    EXPECT_EQ(excessOf("<r><![CDATA[" + std::string(cdataLimit - 12, '>') + "]]></r>"), Excess::none);
    EXPECT_EQ(excessOf("<r><![CDATA[" + std::string(cdataLimit - 11, '>') + "]]></r>"), Excess::cdataBytes);
    // The document type declaration counts whole, from "<!DOCTYPE" to its
    // last '>', its internal subset's declarations, literals and comments
    // included: "<!DOCTYPE r [", "<!ENTITY e '", "'>" and "]>" are 29 of
    // its bytes, "<!--" and "-->" 7 more.
    const std::size_t doctypeLimit = AttributeCounter::maxDoctypeBytes;
    EXPECT_EQ(excessOf("<!DOCTYPE r [<!ENTITY e '" + std::string(doctypeLimit - 29, 'v') + "'>]><r/>"), Excess::none);
    EXPECT_EQ(excessOf("<!DOCTYPE r [<!ENTITY e '" + std::string(doctypeLimit - 28, 'v') + "'>]><r/>"),
              Excess::doctypeBytes);
    EXPECT_EQ(excessOf("<!DOCTYPE r [<!ENTITY e '" + std::string(doctypeLimit - 36, 'v') + "'><!---->]><r/>"),
              Excess::none);
    EXPECT_EQ(excessOf("<!DOCTYPE r [<!ENTITY e '" + std::string(doctypeLimit - 35, 'v') + "'><!---->]><r/>"),
              Excess::doctypeBytes);
    EXPECT_EQ(excessOf("<!DOCTYPE r [" + std::string(doctypeLimit, ' ') + "]><r/>"), Excess::doctypeBytes);
    // Each tag of n attributes makes n(n-1)/2 pairs, which add up.
    std::string tag = tagWith(AttributeCounter::maxAttributes - 1);  // 999 attributes and q
    std::uint64_t pairsPerTag = 1000 * 999 / 2;
    std::size_t within = static_cast<std::size_t>(AttributeCounter::maxAttributePairs / pairsPerTag);
    std::string many;
    for (std::size_t i = 0; i < within; ++i) many += tag;
    EXPECT_EQ(excessOf(many), Excess::none);
    EXPECT_EQ(excessOf(many + tag), Excess::attributePairs);
    // Nothing else is long in that sense.
    const std::string long_(cdataLimit + 10, 'v');
    for (const std::string& xml : {"<r>" + long_ + "</r>", "<!--" + long_ + "-->", "<?pi " + long_ + "?>",
                                   "<!DOCTYPE r>" + long_ + "<r/>"})
        EXPECT_EQ(excessOf(xml), Excess::none) << xml.substr(0, 20);
}

// The text in UTF-16, in one byte order, with or without a byte order mark.
std::string utf16(const std::u16string& text, bool littleEndian, bool mark) {
    std::u16string units = mark ? u"\uFEFF" + text : text;
    std::string bytes;
    for (char16_t unit : units) {
        char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::u16string wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

TEST(AttributeCounter, WatchesADocumentInUtf16ByItsCodeUnits) {
    using Excess = AttributeCounter::Excess;
    const int limit = AttributeCounter::maxAttributes;
    // U+3D3D is two '=' bytes, U+3C3E a '<' and a '>': text to the watch.
    const std::u16string equalsBytes(3 * limit, u'\u3D3D');
    const std::u16string tagBytes(10, u'\u3C3E');
    for (bool little : {true, false}) {
        for (bool mark : {true, false}) {
            SCOPED_TRACE(std::string(little ? "little" : "big") + " endian, " + (mark ? "with" : "without") + " a mark");
            auto encode = [&](const std::u16string& text) { return utf16(text, little, mark); };
            EXPECT_EQ(excessOf(encode(wide("<r>" + tagWith(limit - 1) + "</item></r>"))), Excess::none);
            EXPECT_EQ(excessOf(encode(wide("<r>" + tagWith(limit) + "</item></r>"))), Excess::attributes);
            EXPECT_EQ(excessOf(encode(u"<r" + equalsBytes + u"/>")), Excess::none);
            EXPECT_EQ(excessOf(encode(u"<r a='" + tagBytes + u"'>" + tagBytes + u"</r>")), Excess::none);
            EXPECT_EQ(excessOf(encode(wide("<r><![CDATA[" + std::string(AttributeCounter::maxCdataBytes, 'v') + "]]></r>"))),
                      Excess::cdataBytes);
            EXPECT_EQ(excessOf(encode(wide("<!DOCTYPE r [" + std::string(AttributeCounter::maxDoctypeBytes, ' ') + "]><r/>"))),
                      Excess::doctypeBytes);
        }
    }
    // UTF-8, with its byte order mark or without, is watched byte by byte.
    EXPECT_EQ(excessOf("\xEF\xBB\xBF<r>" + tagWith(limit) + "</item></r>"), Excess::attributes);
    EXPECT_EQ(excessOf("<r>" + tagWith(limit) + "</item></r>"), Excess::attributes);
}

}  // namespace
}  // namespace feedbib::xml
