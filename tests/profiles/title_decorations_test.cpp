#include "profiles/greek_names.hpp"
#include "profiles/title_decorations.hpp"

#include "html/styled_text.hpp"

#include "styled_text_tags.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedbib::profiles {
namespace {

// Each title as a feed's markup gives it (literal tags escaped, as a text
// title or a twice-escaped one arrives), and as a citation writes it.
TEST(TitleRules, ATitleIsTidiedAsAWhole) {
    const std::pair<std::string, std::string> cases[] = {
        // HighWire's section label goes from the end.
        {"Invented grain stores in Sicily [Chemistry]", "Invented grain stores in Sicily"},
        {"A loop in yeast [Cell Biology]", "A loop in yeast"},
        {"Soil and water [Ecology, Evolution &amp; Behavior]", "Soil and water"},
        {"<i>Myotis</i> bats at night [Ecology]", "<i>Myotis</i> bats at night"},
        // Brackets that are part of the title stay.
        {"Synthesis of [2.2]paracyclophane", "Synthesis of [2.2]paracyclophane"},
        {"Cages of C [60] molecules", "Cages of C [60] molecules"},
        {"A survey of soils [in Russian]", "A survey of soils [in Russian]"},
        {"[Chemistry]", "[Chemistry]"},
        {"Between [Two] words here", "Between [Two] words here"},
        // Greek words in braces are the letters; other braces stay.
        {"An invented TGF-{beta} switch", "An invented TGF-\u03b2 switch"},
        {"A {Gamma}-shaped loop and {alpha}{omega}", "A \u0393-shaped loop and \u03b1\u03c9"},
        {"{BETA} {betas} {beta {{alpha}}", "{BETA} {betas} {beta {\u03b1}"},
        // Paired literal tags are styles, in any letter case and nested.
        {"Strain in &lt;i&gt;in situ&lt;/i&gt; grown MoS&lt;sub&gt;2&lt;/sub&gt; films",
         "Strain in <i>in situ</i> grown MoS<sub>2</sub> films"},
        {"&lt;SUP&gt;10&lt;/SUP&gt;Be and &lt;b&gt;&lt;em&gt;bold&lt;/em&gt;&lt;/b&gt; and &lt;strong&gt;S&lt;/strong&gt;",
         "<sup>10</sup>Be and <i><b>bold</b></i> and <b>S</b>"},
        {"<i>CO&lt;sub&gt;2&lt;/sub&gt;</i> uptake", "<i>CO</i><i><sub>2</sub></i> uptake"},
        // A tag without its partner, crossing pairs, attributes and other
        // tags stay text.
        {"When a &lt;b&gt; tag stands alone and 3 &lt; 4", "When a <b> tag stands alone and 3 < 4"},
        {"&lt;i&gt;a&lt;b&gt;b&lt;/i&gt;c&lt;/b&gt;", "<i>a<b>b</i>c</b>"},
        {"&lt;i class=\"x\"&gt;a&lt;/i&gt; &lt;span&gt;b&lt;/span&gt;", "<i class=\"x\">a</i> <span>b</span>"},
        {"&lt;/i&gt;x&lt;i&gt;", "</i>x<i>"},
        // Everything at once: the decorations at both ends.
        {"[ASAP] &lt;i&gt;p&lt;/i&gt;-Type {beta} films [Materials Science]", "<i>p</i>-Type \u03b2 films"},
        {"Fluids, Vol. 9, Pages 120: Invented Vortices [Physics]", "Invented Vortices"},
    };
    for (const auto& [markup, written] : cases) {
        std::optional<text::StyledText> title = html::htmlToStyledText(markup);
        ASSERT_TRUE(title) << markup;
        tidyTitle(*title);
        EXPECT_EQ(html::describeStyled(*title), written) << markup;
    }
}

TEST(TitleRules, SectionLabelLengths) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"In Sicily [Chemistry]", 12},
        {"In Sicily [O'Neill Lectures]", 19},
        {"In Sicily [Chemistry] ", 0},
        {"In Sicily[Chemistry]", 0},
        {"In Sicily [chemistry]", 0},
        {"In Sicily []", 0},
        {"In Sicily [Part 2]", 0},
        {" [Chemistry]", 0},
        {"In Sicily [" + std::string(61, 'A') + "]", 0},
    };
    for (const auto& [title, length] : cases) EXPECT_EQ(sectionLabelLength(title), length) << title;
}

TEST(TitleRules, GreekWordsOutsideTitlesToo) {
    EXPECT_EQ(withGreekLetters("IL-1{beta} and {Delta}G"), "IL-1\u03b2 and \u0394G");
    EXPECT_EQ(withGreekLetters("{} { } {x} {"), "{} { } {x} {");
    EXPECT_EQ(withGreekLetters(""), "");
}

}  // namespace
}  // namespace feedbib::profiles
