#include "html/styled_text.hpp"

#include "html/html_text.hpp"
#include "html/shown_text.hpp"
#include "html_readings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace feedbib::html {

using text::StyledText;
using text::StyledRun;
using text::plain;
using text::italic;
using text::bold;
using text::subscript;
using text::superscript;


// A run as "text" with its styles, so that failures read as the runs.
void PrintTo(const StyledRun& run, std::ostream* out) {
    *out << '"' << run.text << '"';
    if (run.styles & italic) *out << " italic";
    if (run.styles & bold) *out << " bold";
    if (run.styles & subscript) *out << " sub";
    if (run.styles & superscript) *out << " sup";
}

namespace {

// The text htmlToText gives, as one paragraph: each run of white space one
// blank, none at either end.
std::string asOneParagraph(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::string wordsOf(const StyledText& runs) {
    std::string out;
    for (const StyledRun& run : runs) out += run.text;
    return out;
}

struct StyledCase {
    std::string html;
    StyledText runs;
};

TEST(HtmlToStyledText, KeepsInlineStylesAndTheWordsOfHtmlToText) {
    const StyledCase cases[] = {
        // Emphasis inside text; the blanks around it stay outside.
        {"A <em>new</em> catalyst", {{"A ", plain}, {"new", italic}, {" catalyst", plain}}},
        {"<i>in vivo</i> study", {{"in vivo", italic}, {" study", plain}}},
        {"<em> spaced </em>word", {{"spaced", italic}, {" word", plain}}},
        {"<strong>Bold</strong> and <b>bold</b>", {{"Bold", bold}, {" and ", plain}, {"bold", bold}}},
        // Nested styles add up.
        {"<em>a <b>b</b></em> c", {{"a ", italic}, {"b", italic | bold}, {" c", plain}}},
        {"<b><i>x</i></b>y", {{"x", italic | bold}, {"y", plain}}},
        {"<em>CO<sub>2</sub></em> uptake", {{"CO", italic}, {"2", italic | subscript}, {" uptake", plain}}},
        // Chemical formulas and charges.
        {"CO<sub>2</sub> capture", {{"CO", plain}, {"2", subscript}, {" capture", plain}}},
        {"H<sub>2</sub>O", {{"H", plain}, {"2", subscript}, {"O", plain}}},
        {"Ca<sup>2+</sup> ions", {{"Ca", plain}, {"2+", superscript}, {" ions", plain}}},
        // Neighbouring runs of the same styles are one run.
        {"<i>E. coli</i><em> strains</em>", {{"E. coli strains", italic}}},
        {"<i>a</i> <i>b</i>", {{"a b", italic}}},
        {"<i>a</i> <b>b</b>", {{"a", italic}, {" ", plain}, {"b", bold}}},
        {"<i></i>plain<b></b>", {{"plain", plain}}},
        // Other tags give their text; hidden content gives none.
        {"<span class=\"x\">a</span> <a href=\"https://example.org/\">link</a> <u>u</u> <code>c</code>",
         {{"a link u c", plain}}},
        {"a<script>alert(1)</script> b<style>p{}</style> <i hidden>gone</i>c", {{"a b c", plain}}},
        // One paragraph: blocks, breaks, cells and preformatted text.
        {"<p>First</p><p>Second<br>line</p>", {{"First Second line", plain}}},
        {"<ul><li>one</li><li><i>two</i></li></ul>", {{"one ", plain}, {"two", italic}}},
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", {{"a b c", plain}}},
        {"<pre>a\n   b\tc</pre>", {{"a b c", plain}}},
        // White space.
        {"  a \n\t b  ", {{"a b", plain}}},
        {"<p>\n  a\n</p>\n<div> <b> b </b> </div>\n", {{"a ", plain}, {"b", bold}}},
        {"", {}},
        {" \n ", {}},
        {"<p> </p>", {}},
        // References decoded, in text and in styles alike.
        {"Smith &amp; Wesson &ndash; &#x3B1;-helix &lt;i&gt;", {{"Smith & Wesson \u2013 \u03B1-helix <i>", plain}}},
        {"<i>&alpha;</i>-synuclein&nbsp;fibrils", {{"\u03B1", italic}, {"-synuclein\u00A0fibrils", plain}}},
        // Markup gumbo cannot read as it stands: foreign content that makes
        // it fail, broken bytes, overflowing references.
        {"<table><math><mi><![CDATA[e]]>m", {{"em", plain}}},
        {"<table><math><select><mi><select><tr>", {}},
        {"<i>bad \xFF byte</i>", {{"bad \uFFFD byte", italic}}},
        {"x&#2222222222;<sup>&#xeeeeeeee;</sup>", {{"x\uFFFD", plain}, {"\uFFFD", superscript}}},
        {"<b>raw \x01 control</b>", {{"raw \x01 control", bold}}},
        // MathML and SVG as htmlToText reads them.
        {"<math><mi>x</mi></math> = 1", {{"\U0001D465 = 1", plain}}},
        {"<svg><text>drawn</text><desc>no</desc></svg> <b>b</b>", {{"drawn ", plain}, {"b", bold}}},
    };
    for (const StyledCase& c : cases) {
        SCOPED_TRACE("markup: " + c.html);
        std::optional<StyledText> runs = htmlToStyledText(c.html);
        ASSERT_TRUE(runs.has_value());
        EXPECT_EQ(*runs, c.runs);
        std::optional<std::string> text = htmlToText(c.html);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(wordsOf(*runs), asOneParagraph(*text));
    }
}

// Text without markup is laid out without the shown text's reading, and
// exactly as that reading lays it out; the same text read by the parser
// (behind an empty element) gives the same runs. Text the fast path leaves
// alone still reads as before.
TEST(HtmlToStyledText, FastPathAgreesWithTheShownText) {
    const std::string taken[] = {
        "", " ", "\n\t \r\n", "plain", "Plain title.", "  lead and trail  ", "a \n\t b", "a  b", "a\r\nb\rc",
        "tab\tinside", "\xC2\xA0x\xC2\xA0", "a\xC2\xA0 b", "thin\xE2\x80\x89space", "\xE3\x80\x80ideographic\xE3\x80\x80",
        "soft\xC2\xAD", "\xEF\xBB\xBFstart", "\xE6\x97\xA5\n\xE8\xAA\x9E", "> only greater than", "\xF0\x9F\x98\x80 emoji",
        "\x01\x02 controls \x7F", "A & B", "&", "ends with &", "& ;", "R&-D", "a < b", "p<0.05", "<", "1 <= 2",
        "x<-y", "<3 \xE2\x86\x92", "\xCE\xB1-helix \" quoted\" > 5", "a\u2028b", "line\xE2\x80\xA9para",
    };
    for (const std::string& text : taken) {
        SCOPED_TRACE("text: " + text);
        std::optional<StyledText> fast = plainStyledFastPath(text);
        ASSERT_TRUE(fast.has_value());
        std::optional<ShownText> shown = ShownText::read(text);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*fast, shown->styled());
        EXPECT_EQ(htmlToStyledText("<b></b>" + text), fast);
        EXPECT_EQ(htmlToStyledText(text), fast);
    }
    // Markup, references, bad bytes, and the characters the rendered text
    // treats apart: NUL, form feed, zero width space.
    const std::string left[] = {
        "<b>x</b>", "a &amp; b", "a <b", "a</b>", "a<!-- c -->", "&#233;", "R&D", "bad \xFF byte", "cut \xE2\x80",
        std::string("a\0b", 3), "a\fb", "a\xE2\x80\x8B\nb", "\xE2\x80\x8B",
    };
    for (const std::string& text : left) {
        SCOPED_TRACE("text: " + text);
        EXPECT_FALSE(plainStyledFastPath(text).has_value());
        std::optional<ShownText> shown = ShownText::read(text);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(htmlToStyledText(text), shown->styled());
    }
}

// Wherever in a text (and in which of the eight-byte words the fast path
// reads at once) a blank, a line break, markup or a character beyond ASCII
// stands, the styled text is the shown text's.
TEST(HtmlToStyledText, FastPathAgreesWhereverTheCharacterStands) {
    const std::string letters = "ab cdefg hijklmnopqrstu";
    const std::string inserted[] = {
        " ", "  ", "\t", "\n", "\r", "\f", std::string(1, '\0'), "<b>x</b>", "< ", "&amp;", "& ", "\xC2\xA0",
        "\xE2\x80\x8B", "\xCE\xB1", "\xFF", "\x01", "\x7F",
    };
    for (std::size_t length = 0; length <= letters.size(); ++length) {
        const std::string base = letters.substr(0, length);
        for (const std::string& c : inserted)
            for (std::size_t at = 0; at <= base.size(); ++at) {
                const std::string text = base.substr(0, at) + c + base.substr(at);
                std::optional<ShownText> shown = ShownText::read(text);
                ASSERT_TRUE(shown.has_value());
                EXPECT_EQ(htmlToStyledText(text), shown->styled()) << text;
                if (std::optional<StyledText> fast = plainStyledFastPath(text)) {
                    EXPECT_EQ(*fast, shown->styled()) << text;
                }
            }
    }
}

// Hostile nesting, far deeper than any title: no recursion on the stack,
// and the styles of every open element still count.
TEST(HtmlToStyledText, SurvivesDeepNesting) {
    std::string html;
    for (int i = 0; i < 20000; ++i) html += "<b><i>";
    html += "x";
    EXPECT_EQ(htmlToStyledText(html), (StyledText{{"x", italic | bold}}));
    html.clear();
    for (int i = 0; i < 100000; ++i) html += "<sub>";
    html += "y";
    for (int i = 0; i < 100000; ++i) html += "</sub>";
    html += "z";
    EXPECT_EQ(htmlToStyledText(html), (StyledText{{"y", subscript}, {"z", plain}}));
}

// A title's image shows the text that stands for it: its alt text, or the
// bond a ScienceDirect glyph image without one draws; any other image, and
// every image where images are unseen (an abstract's "TOC Graphic"), gives
// nothing, as htmlToText gives.
TEST(HtmlToStyledText, ShowsATitlesImagesAsTheirText) {
    const std::string glyph = "https://assets.example.com/shared-assets/16/entities/";
    struct Case {
        std::string html;
        StyledText asText;
    } cases[] = {
        {"C1<img alt=\"\xE2\x80\x93\" src=\"dash.gif\">H", {{"C1\xE2\x80\x93H"}}},
        {"C<img class=\"glyph\" src=\"" + glyph + "sbnd\" />H and C<img class=\"glyph\" src=\"" + glyph +
             "dbnd\" />O in <i>X<img src=\"" + glyph + "tbnd\">N</i>",
         {{"C\xE2\x80\x93H and C=O in "}, {"X\xE2\x89\xA1N", italic}}},
        {"a <img src=\"" + glyph + "unknown\"> b <img src=\"https://example.org/sbnd\"> c", {{"a b c"}}},
        {"a <img alt=\"\" src=\"" + glyph + "sbnd\"> b", {{"a b"}}},
        {"<img alt=\"x &amp; y\">", {{"x & y"}}},
        {"a<IMG SRC='x.gif' alt='&lt;b'>c", {{"a<bc"}}},
        {"a<img src=x.gif alt=beta>c", {{"abetac"}}},
        {"a<img src=\"x.gif\"/>c", {{"ac"}}},
        {"a<img data-alt=\"no\" src=\"x\">c", {{"ac"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlToStyledText(c.html, Images::asText), c.asText) << c.html;
        EXPECT_EQ(wordsOf(*htmlToStyledText(c.html)), asOneParagraph(*htmlToText(c.html))) << c.html;
    }
    EXPECT_EQ(htmlToStyledText("<p><img alt=\"TOC Graphic\" src=\"toc.gif\"></p><p>Text</p>"), (StyledText{{"Text"}}));
}

}  // namespace
}  // namespace feedbib::html
