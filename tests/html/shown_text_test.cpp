// The readings of one parse: the text is htmlToText's, the styled text from
// the start is htmlToStyledText's, the styled text from a later place is
// the same layout of the words from there on, and the first line and the
// cite elements are told from the walk over the tree.
#include "html/shown_text.hpp"

#include "html/html_text.hpp"
#include "html/styled_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::html {

using text::StyledText;
using text::StyledRun;
using text::plain;
using text::italic;
using text::bold;
using text::subscript;
using text::superscript;


void PrintTo(const StyledRun& run, std::ostream* out);

namespace {

struct ShownCase {
    std::string html;
    bool firstLineEndsParagraph;
    StyledText afterFirstLine;  // the styled text from the start of the second line
};

TEST(ShownText, ReadingsOfOneParse) {
    const ShownCase cases[] = {
        // The first line ends where a paragraph ends or a line breaks.
        {"<p>Journal, Volume 3</p><p>We made <i>a</i> widget.</p>", true,
         {{"We made ", plain}, {"a", italic}, {" widget.", plain}}},
        {"Journal, 2021<br>We made a widget.", true, {{"We made a widget.", plain}}},
        {"Journal, 2021<br/><b>Bold</b> rest", true, {{"Bold", bold}, {" rest", plain}}},
        {"<p>Journal, 2021<p>implied end", true, {{"implied end", plain}}},
        {"Journal, 2021</p>an end tag alone", true, {{"an end tag alone", plain}}},
        // ... and not at the edge of another block, nor at a paragraph's
        // start.
        {"<div>Journal, 2021</div>rest", false, {{"rest", plain}}},
        {"Journal, 2021<p>rest</p>", false, {{"rest", plain}}},
        {"<h2>Abstract</h2><p>rest</p>", false, {{"rest", plain}}},
        {"<ul><li>one</li><li>two</li></ul>", false, {{"two", plain}}},
        // One line, or none.
        {"<p>only</p>", false, {}},
        {"plain text, no markup", false, {}},
        {"", false, {}},
        // Styles open across the end of the line go on after it.
        {"<i>Journal, 2021<br>rest</i> plain", true, {{"rest", italic}, {" plain", plain}}},
        // Raw control characters come back, at their places.
        {"<p>a\x01</p><p>b\x02<sub>c\x03</sub></p>", true, {{"b\x02", plain}, {"c\x03", subscript}}},
        // Markup read in the child process gives the same readings.
        {"<p>Journal<table><tr><td>cell</td></tr></table><math><mi>x</mi></math></p><p><b>b</b></p>", true,
         {{"cell \U0001D465 ", plain}, {"b", bold}}},
        {"<table><tr><td>x<br>y <i>z</i></td></tr></table><svg></svg>", true, {{"y ", plain}, {"z", italic}}},
    };
    for (const ShownCase& c : cases) {
        SCOPED_TRACE("markup: " + c.html);
        std::optional<ShownText> shown = ShownText::read(c.html);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), htmlToText(c.html));
        EXPECT_EQ(shown->styled(), htmlToStyledText(c.html));
        EXPECT_EQ(shown->firstLineEndsParagraph(), c.firstLineEndsParagraph);
        std::size_t lineEnd = shown->text().find('\n');
        StyledText after = lineEnd == std::string::npos ? StyledText() : shown->styled(lineEnd + 1);
        EXPECT_EQ(after, c.afterFirstLine);
        EXPECT_EQ(shown->styled(shown->text().size()), StyledText());
    }
}

struct CitedCase {
    std::string html;
    std::string line;  // a line of the text
    bool cited;
};

TEST(ShownText, TellsTheTextOfCiteElements) {
    const CitedCase cases[] = {
        {"<div><cite>Organic Widgets</cite></div><div>DOI: 10.1021/x</div>", "Organic Widgets", true},
        {"<div><cite>Organic Widgets</cite></div><div>DOI: 10.1021/x</div>", "DOI: 10.1021/x", false},
        {"<cite><b>Organic</b> Widgets</cite>", "Organic Widgets", true},
        {"<cite>Organic</cite> Widgets", "Organic Widgets", false},
        {"<div>Organic Widgets</div>", "Organic Widgets", false},
        {"<p><CITE>Upper Case</CITE></p>", "Upper Case", true},
        {"<cite>a\x01 b</cite>", "a\x01 b", true},
        {"<table><tr><td><cite>In a cell</cite></td></tr></table><math></math>", "In a cell", true},
    };
    for (const CitedCase& c : cases) {
        SCOPED_TRACE("markup: " + c.html);
        std::optional<ShownText> shown = ShownText::read(c.html);
        ASSERT_TRUE(shown);
        std::size_t begin = shown->text().find(c.line);
        ASSERT_NE(begin, std::string::npos) << shown->text();
        EXPECT_EQ(shown->cited(begin, begin + c.line.size()), c.cited);
    }
}

}  // namespace
}  // namespace feedbib::html
