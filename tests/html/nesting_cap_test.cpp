// The bound on nesting before gumbo: markup within the bounds passes as it
// stands, and markup past them is rewritten as the cap describes; past the
// cap, an applet (which shows as its content) keeps the tree builder's
// searches for an open paragraph short, until the markup is back within.
#include "nesting_cap.hpp"

#include "innertext_cases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::html {
namespace {

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Every fragment of the browser table is far within the bounds.
TEST(NestingCap, LeavesEveryBrowserCaseAsItStands) {
    for (const auto& c : feedbib::testing::readInnerTextCases(INNERTEXT_CASES))
        EXPECT_EQ(capNesting(c.html), std::nullopt) << c.name;
}

TEST(NestingCap, RewritesOnlyPastTheBounds) {
    const std::size_t cap = maxMarkupDepth;
    // Elements that do not nest, however many.
    for (const std::string& html :
         {repeat("<p>x", 5000), repeat("<li>x", 5000), repeat("<br><img src=a><hr>", 5000),
          repeat("<div>x</div>", 5000), repeat("<b>x</b>", 5000), "<script>" + repeat("<div>", 5000) + "</script>",
          "<textarea>" + repeat("<div>", 5000) + "</textarea>", "<!--" + repeat("<div>", 5000) + "-->",
          repeat("<div title='<div>'>", 100) + repeat("</div>", 100), repeat("<svg>" + repeat("<g/>", 600) + "</svg>", 2),
          repeat("<div>", cap) + "x" + repeat("</div>", cap)})
        EXPECT_EQ(capNesting(html), std::nullopt) << html.substr(0, 60);
    EXPECT_EQ(capNesting(repeat("<div>", cap + 1) + "x" + repeat("</div>", cap + 1)),
              repeat("<div>", cap) + "<applet><div></div>x</applet>" + repeat("</div>", cap));
    // Right after an empty element of its kind, more are left out, with
    // their end tags.
    EXPECT_EQ(capNesting(repeat("<div>", cap) + "<ol><li><ul>x</ul></li></ol>" + repeat("</div>", cap)),
              repeat("<div>", cap) + "<applet><ol></ol>x</applet>" + repeat("</div>", cap));
    // The parts of a table go.
    EXPECT_EQ(capNesting(repeat("<span>", cap) + "<table><tr><td>x</td></tr></table>" + repeat("</span>", cap)),
              repeat("<span>", cap) + "<applet>x</applet>" + repeat("</span>", cap));
    // Formatting elements past 16 go, with their end tags.
    const std::size_t formatting = maxOpenFormattingElements;
    EXPECT_EQ(capNesting(repeat("<b>", formatting) + "<i>x</i>y" + repeat("</b>", formatting)),
              repeat("<b>", formatting) + "xy" + repeat("</b>", formatting));
    // A tag keeps its first 1000 attributes and its end.
    std::string attributes;
    for (std::size_t i = 0; i < maxTagAttributes; ++i) attributes += " a" + std::to_string(i);
    EXPECT_EQ(capNesting("<span" + attributes + ">x</span>"), std::nullopt);
    EXPECT_EQ(capNesting("<span" + attributes + " hidden='1' b=\">\"/>x"), "<span" + attributes + "/>x");
}

}  // namespace
}  // namespace feedbib::html
