/*
 * Checks four helpers that scan and cut bibliographic text, by running tables of inputs and
 * expected results through them. findIgnoringCase gives a byte offset or npos, trimmedText and
 * commaParts give back pieces of their input, and consumePrefix shortens the view it is handed.
 * The views in the tables point at string literals, so they stay valid for the whole run.
 */
#include "record/text_scan.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace feedbib::record {
namespace {

struct FindCase {
    std::string_view text, word;
    // A byte offset, not a count of characters: in the last row the two-byte first letter and "ber
    // " fill 6 bytes, so the word stands at 6.
    std::size_t at;
};

// The first place the word stands, its ASCII letters in either case.
TEST(FindIgnoringCase, FindsTheFirstPlaceInEitherCase) {
    constexpr std::size_t none = std::string_view::npos;
    const FindCase cases[] = {
        {"<p>Source: x</p>", "source", 3},
        {"doi: and DOI:", "DOI", 0},
        {"a DoI", "doi", 2},
        {"sSsource", "source", 2},
        {"<CITE>x</CITE>", "<cite", 0},
        {"no such word", "cite", none},
        {"sourc", "source", none},
        {"ends with Sourc", "source", none},
        {"", "x", none},
        {"anything", "", 0},
        {"\xC3\x9C" "ber DOI", "doi", 6},
    };
    for (const FindCase& c : cases) EXPECT_EQ(findIgnoringCase(c.text, c.word), c.at) << c.text << " / " << c.word;
}

// White space, line breaks and blank characters go from both ends; what is
// none of those stays, at an end or inside.
TEST(TrimmedText, DropsSpaceAndBlanksAtBothEnds) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"10.1021/x", "10.1021/x"},
        {"  10.1021/x \n", "10.1021/x"},
        {"\t\r\f a b \f", "a b"},
        {"\xC2\xA0" "a\xE2\x80\xA8", "a"},
        {"a\xE2\x80\x89", "a"},
        {"\xE3\x80\x80" "a", "a"},
        {"\va\v", "\va\v"},
        {"\x80" "a\x80", "\x80" "a\x80"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\xC2\xA0", ""},
        {" ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(trimmedText(text), trimmed) << text;
}

struct PrefixCase {
    std::string_view text, prefix;
    bool consumed;
    // What is left in the caller's view: the part behind a consumed prefix, or the whole text when
    // nothing was consumed.
    std::string_view rest;
};

// A prefix is consumed whole, its ASCII letters in either case, or not at all.
TEST(CommaParts, CutsAtEveryCommaAndTrimsEachPart) {
    // Empty parts are kept, so n commas give n + 1 parts: the 3 commas of the first row give 4,
    // and an empty text gives one empty part.
    const std::pair<std::string_view, std::vector<std::string_view>> cases[] = {
        {"Chem. Sci., 2021,, 12", {"Chem. Sci.", "2021", "", "12"}},
        {"  one part  ", {"one part"}},
        {"", {""}},
        {",", {"", ""}},
        {"a,\xC2\xA0" "b ,\n", {"a", "b", ""}},
    };
    for (const auto& [text, parts] : cases) EXPECT_EQ(commaParts(text), parts) << text;
}

TEST(ConsumePrefix, DropsTheWholePrefixInEitherCase) {
    const PrefixCase cases[] = {
        {"doi:10.1/x", "doi:", true, "10.1/x"},
        {"DOI:10.1/x", "doi:", true, "10.1/x"},
        {"dOi:", "doi:", true, ""},
        {"doi", "doi:", false, "doi"},
        {"xdoi:", "doi:", false, "xdoi:"},
        {"doj:", "doi:", false, "doj:"},
        {"", "doi:", false, ""},
        {"abc", "", true, "abc"},
        {"10.1/x", "10.", true, "1/x"},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", false, "\xC3\x89t\xC3\xA9"},
        {"[x", "{", false, "[x"},
    };
    for (const PrefixCase& c : cases) {
        // A copy, because consumePrefix moves the start of the view it is given, and c.text is
        // still needed whole for the failure messages.
        std::string_view text = c.text;
        EXPECT_EQ(consumePrefix(text, c.prefix), c.consumed) << c.text << " / " << c.prefix;
        EXPECT_EQ(text, c.rest) << c.text << " / " << c.prefix;
    }
}

}  // namespace
}  // namespace feedbib::record
