#include "html/html_text.hpp"
#include "html_readings.hpp"

#include "innertext_cases.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::html {
namespace {

using feedbib::testing::InnerTextCase;

const std::vector<InnerTextCase>& browserCases() {
    static const std::vector<InnerTextCase> cases = feedbib::testing::readInnerTextCases(INNERTEXT_CASES);
    return cases;
}

// Shows control characters so that a failing comparison can be read.
std::string visible(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c < 0x20) out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else out += static_cast<char>(c);
    }
    return out;
}

class BrowserInnerText : public ::testing::TestWithParam<InnerTextCase> {};

// Every expected text was printed by a real browser for a <div> holding the
// fragment (tests/html/innertext_expectations.py).
TEST_P(BrowserInnerText, MatchesTheBrowser) {
    const InnerTextCase& c = GetParam();
    std::optional<std::string> text = htmlToText(c.html);
    ASSERT_TRUE(text.has_value()) << visible(c.html);
    EXPECT_EQ(visible(*text), visible(c.text)) << "markup: " << visible(c.html);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserInnerText, ::testing::ValuesIn(browserCases()),
                         [](const ::testing::TestParamInfo<InnerTextCase>& info) {
                             std::string name;
                             for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// The fast path gives exactly what the parser's path gives, for every text
// it accepts, and it accepts every valid text without a '<' that could
// open a tag and without an '&' that could start a character reference.
TEST(HtmlFastPath, AgreesWithTheParser) {
    std::vector<std::string> texts = {
        "", " ", "\n\t \r\n", "plain", "  lead and trail  ", "a \n\t b",
        "a\r\nb\rc", "a\fb \f c", "a\0b c \0 d", std::string("a\0b \0\0 c", 9), "\0",
        "\xC2\xA0x\xC2\xA0", "soft\xC2\xAD", "a\xE2\x80\x8B\nb a \xE2\x80\x8B\n c a\xE2\x80\x8B b",
        "\xEF\xBB\xBFstart", "\xE6\x97\xA5\n\xE8\xAA\x9E", "tab\tinside", "> only greater than",
        "\xF0\x9F\x98\x80 emoji", "\xEF\xBF\xBF nonchar", "\x01\x02 controls \x7F",
        "A & B", "&", "ends with &", "&&", "& ;", "&\xC3\xA9t\xC3\xA9", "R&-D", "a &\tb", "&\n", "&;",
        "a < b", "p<0.05", "<", "ends with <", "<<", "< b>", "1 <= 2", "<\xC3\xA9t\xC3\xA9", "<\n>", "a <\0b", "<&",
        "x<-y", "<=>", "<3 \xE2\x86\x92",
    };
    for (const InnerTextCase& c : browserCases())
        if (c.html.find_first_of("<&") == std::string::npos) texts.push_back(c.html);
    for (const std::string& text : texts) {
        std::optional<std::string> fast = plainTextFastPath(text);
        ASSERT_TRUE(fast.has_value()) << visible(text);
        std::optional<std::string> parsed = parsedHtmlToText(text);
        ASSERT_TRUE(parsed.has_value()) << visible(text);
        EXPECT_EQ(visible(*fast), visible(*parsed)) << "text: " << visible(text);
        EXPECT_EQ(htmlToText(text), fast);
    }
}

TEST(HtmlFastPath, LeavesMarkupReferencesAndBadUtf8ToTheParser) {
    for (const char* html : {"<b>x</b>", "a &amp; b", "a <b", "a</b>", "a<!-- c -->", "<!DOCTYPE x>", "<?x?>", "a <Z",
                             "&#233;", "&x", "R&D", "&9", "< &amp;", "bad \xFF byte", "\xC0\x80",
                             "\xED\xA0\x80 surrogate", "cut \xE2\x80"})
        EXPECT_FALSE(plainTextFastPath(html).has_value()) << visible(html);
}

// Bytes that are not UTF-8 are read as U+FFFD by the parser; a text is
// still given.
TEST(HtmlToText, ReplacesInvalidUtf8) {
    EXPECT_EQ(htmlToText("a\xFF<b>b</b>"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(htmlToText("\xE2\x80 x"), "\xEF\xBF\xBD x");
}

// Hostile nesting: far deeper than any real description, handled without
// recursion on the stack.
TEST(HtmlToText, SurvivesDeepNesting) {
    struct Case {
        const char* open;
        const char* close;
        int depth;
        const char* expected;
    } cases[] = {
        {"<span>", "</span>", 100000, "x"},
        {"<div>", "", 20000, "x"},
        {"<b><i>", "", 20000, "x"},
        {"<table><tr><td>", "", 2000, "x"},
        {"<p><q>", "", 20000, "x"},
    };
    for (const Case& c : cases) {
        std::string html;
        for (int i = 0; i < c.depth; ++i) html += c.open;
        html += "x";
        for (int i = 0; i < c.depth; ++i) html += c.close;
        EXPECT_EQ(htmlToText(html), c.expected) << c.open << " x" << c.depth;
    }
}

}  // namespace
}  // namespace feedbib::html
