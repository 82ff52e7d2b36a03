#include "feed_text.hpp"
#include "profiles/title_decorations.hpp"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace feedbib::reading {
namespace {

TEST(FeedText, ValuesTrimmedCollapsedAndDecoded) {
    const std::pair<std::string, std::string> cases[] = {
        {"  Jane   Doe \n", "Jane Doe"},
        {"\n\tLine one\r\nline two\n", "Line one line two"},
        {"", ""},
        {" \n ", ""},
        // References left after the XML parse: feeds that escape twice.
        {"Jos&eacute; Garc&iacute;a", "Jos\u00e9 Garc\u00eda"},
        {"1998&ndash;2001", "1998\u20132001"},
        {"Smith &amp; Jones", "Smith & Jones"},
        {"&#233;t&#xE9;", "\u00e9t\u00e9"},
        // A text with an ampersand but no reference, and one with a "<":
        // no markup is read from a value.
        {"AT&T Labs", "AT&T Labs"},
        {"a &lt; b <i>c</i>", "a < b <i>c</i>"},
        {"&nbsp;x", "\u00a0x"},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(cleanText(raw), clean) << raw;
}

// What an abstract escaped twice shows is read once more only where a
// character reference stands.
TEST(FeedText, ReferencesLeftInTextAreReadOnce) {
    const std::pair<std::string, std::string> cases[] = {
        {"&lt;24 h", "<24 h"},
        {"a &amp;lt; b", "a &lt; b"},
        {"5 &#8211; 7 and &#x3B1;", "5 \u2013 7 and \u03B1"},
        {"AT&T, R&D, a & b", "AT&T, R&D, a & b"},
        {"&unknownname; &;", "&unknownname; &;"},
        {"&copy 2024", "&copy 2024"},
        {"&#; &#x; ends with &", "&#; &#x; ends with &"},
        {"&lt;&gt;&amp;", "<>&"},
        {"", ""},
    };
    for (const auto& [text, read] : cases) EXPECT_EQ(withReferencesRead(text), read) << text;
}

TEST(FeedText, AddressesKeepTheirAmpersands) {
    const std::pair<std::string, std::string> cases[] = {
        {" https://e.org/a?x=1&not=2&para=3 \n", "https://e.org/a?x=1&not=2&para=3"},
        {"https://e.org/a?x=1&amp;y=2", "https://e.org/a?x=1&y=2"},
        {"https://e.org/a?x=1&amp;amp;y=2", "https://e.org/a?x=1&amp;y=2"},
        {"doi:10.1002/(SICI)1097-0000&lt;1::AID&gt;", "doi:10.1002/(SICI)1097-0000&lt;1::AID&gt;"},
        {"", ""},
    };
    for (const auto& [raw, clean] : cases) EXPECT_EQ(cleanAddress(raw), clean) << raw;
}

// Text that needs no cleaning is taken as it stands: the test for it
// agrees with the cleaning itself, wherever in the text (and in which of
// its eight-byte words) a blank, a line break, an ampersand or a byte
// beyond ASCII stands.
TEST(FeedText, TextThatNeedsNoCleaningIsItsOwnCleanedForm) {
    std::vector<std::string> texts = {
        "", "a", "Jane Doe", "Okafor P, Garc\xC3\xAD" "a RT, Chen E", "https://pubmed.example.org/30000000/",
        "Tue, 19 Oct 2024 06:00:00 -0500", " lead", "trail ", "two  blanks", "tab\tinside", "line\nbreak",
        "carriage\rreturn", "form\ffeed", "vertical\vtab stays", "AT&T Labs", "\xC2\xA0no-break\xC2\xA0",
        "thin\xE2\x80\x89space", "\x89\xA0\xA6\x8A bytes beyond ASCII", "\x01\x02 controls \x7F",
    };
    // Each character that cleaning may change, and some it may not, at
    // each place of texts from one letter to two words and more long.
    const std::string letters = "abcdefghijklmnopqrs";
    for (std::size_t length = 0; length <= letters.size(); ++length) {
        const std::string base = letters.substr(0, length);
        for (const char* c : {" ", "  ", "\t", "\n", "\r", "\f", "\v", "&", "&amp;", "\xC2\xA0", "\x0E", "\x08"})
            for (std::size_t at = 0; at <= base.size(); ++at) texts.push_back(base.substr(0, at) + c + base.substr(at));
    }
    const std::string base = letters;
    for (std::size_t at = 1; at + 1 < base.size(); ++at) {
        std::string twoBlanks = base;
        twoBlanks[at] = twoBlanks[at + 1] = ' ';
        texts.push_back(twoBlanks);
        std::string blanksApart = base;
        blanksApart[at - 1] = blanksApart[at + 1] = ' ';
        texts.push_back(blanksApart);
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(isCollapsed(text), collapseWhiteSpace(text) == text) << text;
        EXPECT_EQ(needsNoCleaning(text), isCollapsed(text) && text.find('&') == std::string::npos) << text;
        if (needsNoCleaning(text)) {
            EXPECT_EQ(cleanText(text), text);
            EXPECT_EQ(cleanAddress(text), text);
        }
    }
}

TEST(FeedText, TitleDecorations) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"[ASAP] Soft Actuators", 7},
        {"Fluids, Vol. 9, Pages 120: Vortices", 27},
        {"Molecules, Vol. 26, Pages 1201-1215: Invented Dyes", 37},
        {"[ASAP]Soft", 0},
        {"Results, Vol. 2, of a survey", 0},
        {"Fluids, Vol. 9, Pages : Vortices", 0},
        {"Why: Fluids, Vol. 9, Pages 120: Vortices", 0},
        {"Plain title", 0},
    };
    for (const auto& [title, length] : cases) EXPECT_EQ(profiles::titleDecorationLength(title), length) << title;

    text::StyledText styled = {{"[ASAP] ", text::plain}, {"p", text::italic}, {"-Type", text::plain}};
    profiles::removeTitleDecoration(styled);
    EXPECT_EQ(styled, (text::StyledText{{"p", text::italic}, {"-Type", text::plain}}));
}

}  // namespace
}  // namespace feedbib::reading
