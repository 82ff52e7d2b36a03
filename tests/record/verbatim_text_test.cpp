#include "record/verbatim_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace feedbib::record {
namespace {

TEST(VerbatimText, LeavesOutBlanksAndControlsAndEncodesBraces) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"https://example.org/a?b=1#c", "https://example.org/a?b=1#c"},
        {" https://example.org/a b\t", "https://example.org/ab"},
        {"x{1}y", "x%7B1%7Dy"},
        {"a\x7F" "b\x01" "c\n", "abc"},
        {"10.1/\xC3\xA9t\xC3\xA9", "10.1/\xC3\xA9t\xC3\xA9"},
        {"a\xC2\xA0" "b\xE2\x80\x83" "c", "abc"},  // a no-break space and an em space are blanks
        {"a\xC2\x85" "b", "ab"},                    // a C1 control
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"%7B", "%7B"},
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(verbatimText(given), expected) << given;
        std::string buffer = "left over";
        EXPECT_EQ(verbatimText(given, buffer), expected) << given;
    }
}

TEST(VerbatimText, GivesAValueThatNeedsNothingBackWithoutACopy) {
    const std::string url = "https://example.org/articles/12345?page=2";
    std::string buffer;
    EXPECT_EQ(verbatimText(url, buffer).data(), url.data());
    EXPECT_TRUE(buffer.empty());
    const std::string spaced = "https://example.org/a b";
    std::string_view written = verbatimText(spaced, buffer);
    EXPECT_EQ(written, "https://example.org/ab");
    EXPECT_EQ(written.data(), buffer.data());
}

}  // namespace
}  // namespace feedbib::record
