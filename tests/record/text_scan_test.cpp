#include "record/text_scan.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace feedbib::record {
namespace {

struct FindCase {
    std::string_view text, word;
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

}  // namespace
}  // namespace feedbib::record
