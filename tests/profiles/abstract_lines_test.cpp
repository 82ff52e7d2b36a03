#include "profiles/abstract_lines.hpp"

#include "feed_text.hpp"
#include "html/shown_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::profiles {
namespace {

struct AbstractCase {
    std::string markup;
    std::optional<std::string> abstract;  // the words left; nothing for no abstract
};

TEST(AbstractLines, BoilerplateGoesAndEmptyAbstractsAreNone) {
    const std::string journal = "Example J. Chem.";
    const std::string title = "An invented widget";
    const AbstractCase cases[] = {
        {"<p>We made a widget.</p><p>It worked.</p>", "We made a widget. It worked."},
        // Headings and headers.
        {"<h2>Abstract</h2><p>We made a widget.</p>", "We made a widget."},
        {"<b>ABSTRACT</b><br>We made a widget.", "We made a widget."},
        {"<p>Abstract: We made a widget.</p>", "We made a widget."},
        {"<p>Abstract algebra is a field.</p>", "Abstract algebra is a field."},
        {"<p>Widgets, Vol. 26, Pages 1420: An invented widget</p><p>Widgets doi: 10.3390/w1</p>"
         "<p>Authors: Ana Example</p><p>We made a widget.</p>",
         "We made a widget."},
        // Lines around the abstract.
        {"<p>by Ana Example, Bo Example</p><p>We made a widget.</p>", "We made a widget."},
        {"We made a widget.<br/>The content of this RSS Feed (c) The Example Society 2021 is licensed.<br/>More.",
         "We made a widget."},
        {"<p>Table of contents | Abstract | Full text</p><p>We made a widget.</p>", "We made a widget."},
        {"<p>We made a widget.</p><p>Example J. Chem. 2021, 17, 671\xE2\x80\x93" "677. doi:10.1234/ejc.17.56</p>",
         "We made a widget."},
        {"<p>doi: 10.1234/x.1</p><p>We made a widget.</p>", "We made a widget."},
        {"<p>Example Institute, Example Road 1, 12345 Example City, Germany</p><p>We made a widget.</p>",
         "We made a widget."},
        {"<p>We made a widget, tested it in 2021, and sold it in Germany</p>",
         "We made a widget, tested it in 2021, and sold it in Germany"},
        // A publisher's address, imprint, link row and its label go wherever
        // they stand, and so does a line of punctuation ("[...]").
        {"<p>We made a widget.</p><p>Example Institute, Example Road 1, 12345 Example City, Germany</p>",
         "We made a widget."},
        {"<p>We made a widget.<br/><a href=\"/x\">[...]</a><br/><br/></p><p>Example Verlag KG Example City \xC2\xB7 "
         "Other City</p><p>Article in Example eJournals:<br/><a href=\"/t\">Table of contents</a>  |  "
         "<a href=\"/f\">Full text</a></p>",
         "We made a widget."},
        {"<p>We made a widget | a gadget.</p><p>Ltd. companies are small. They grow.</p>",
         "We made a widget | a gadget. Ltd. companies are small. They grow."},
        {"<p>Note:</p><p>We made a widget.</p>", "Note: We made a widget."},
        // A line over the DOI is a header: "Example J 2021; 87: 4-5".
        {"<p align=\"right\">Example J 2021; 87: 4-5<br/>DOI: 10.1055/a-1</p><p>We made a widget.</p>",
         "We made a widget."},
        {"<p>Example J<br/>DOI: 10.1055/a-1</p><p>Example Verlag KG Example City, Road 14, 70469 City, Germany</p>",
         std::nullopt},
        // By-lines with initials, particles and a group; a sentence after
        // "by" stays.
        {"<p>by Hanna J. K. M. Ostberg, Tomas R. Vilkas</p><p>We made a widget.</p>", "We made a widget."},
        {"<p>by Ana van der Berg, Bo Example and Example Covid group</p><p>We made a widget.</p>",
         "We made a widget."},
        {"<p>by Ana Example</p>", std::nullopt},
        {"<p>by making widgets, we learnt.</p>", "by making widgets, we learnt."},
        // A section's label in capitals opening the text goes; an acronym
        // stays.
        {"<p>APPLIED PHYSICAL SCIENCES Correction for \u201cAn invented widget.\u201d</p>",
         "Correction for \u201cAn invented widget.\u201d"},
        {"<p>GENETICS Correction for a widget.</p>", "Correction for a widget."},
        {"<p>EARTH, ATMOSPHERIC, AND PLANETARY SCIENCES Widgets rise.</p>", "Widgets rise."},
        {"<p>DNA Repair needs widgets.</p>", "DNA Repair needs widgets."},
        {"<p>NASA made widgets.</p>", "NASA made widgets."},
        // What is left is no abstract.
        {"<p>.</p>", std::nullopt},
        {"<p>Abstract</p>", std::nullopt},
        {"<p>An invented widget</p>", std::nullopt},
        {"<p>Abstract</p><p>Table of contents | Abstract | Full text</p>", std::nullopt},
        // A line that cites and stands alone is left to the citation rules.
        {"Example J. Chem. 2021, 17, 671. doi:10.1234/ejc.17.56", "Example J. Chem. 2021, 17, 671. doi:10.1234/ejc.17.56"},
    };
    for (const AbstractCase& c : cases) {
        SCOPED_TRACE("markup: " + c.markup);
        std::optional<html::ShownText> shown = html::ShownText::read(c.markup);
        ASSERT_TRUE(shown);
        std::optional<TextSpans> spans = abstractSpans(*shown, 0, journal, title);
        ASSERT_EQ(spans.has_value(), c.abstract.has_value());
        if (spans) EXPECT_EQ(reading::plainText(shown->styled(*spans)), *c.abstract);
    }
}

// Lines that follow one another keep the styles of the white space between
// them; a dropped line leaves a plain blank.
TEST(AbstractLines, KeptLinesKeepTheirStyles) {
    std::optional<html::ShownText> shown = html::ShownText::read("<i>a<br>b</i><br>doi: 10.1234/x<br><i>c</i>");
    ASSERT_TRUE(shown);
    std::optional<TextSpans> spans = abstractSpans(*shown, 0, "", "");
    ASSERT_TRUE(spans);
    EXPECT_EQ(shown->styled(*spans),
              (text::StyledText{{"a b", text::italic}, {" ", text::plain}, {"c", text::italic}}));
}

}  // namespace
}  // namespace feedbib::profiles
