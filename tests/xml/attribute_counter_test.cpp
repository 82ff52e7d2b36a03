#include "attribute_counter.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::platform {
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

}  // namespace
}  // namespace feedbib::platform
