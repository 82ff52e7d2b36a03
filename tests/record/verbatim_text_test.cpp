/*
 * Checks verbatimText, which drops blanks and control characters, percent-encodes braces and
 * replaces bytes that are not UTF-8 by U+FFFD. One form takes the value alone; the other also
 * takes a buffer and gives a view of either the value or that buffer. The first two tests hold
 * both forms to the same results, and the last shows which memory the view points into.
 */
#include "record/verbatim_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        // The buffer starts filled, to show that old content does not get into the result.
        std::string buffer = "left over";
        EXPECT_EQ(verbatimText(given, buffer), expected) << given;
    }
}

// Every ASCII byte and two characters beyond it, at every place of a value
// longer than two words of eight bytes, as the byte-by-byte rule has it.
TEST(VerbatimText, FindsWhatToChangeWhereverItStands) {
    std::vector<std::pair<std::string, std::string>> pieces;  // given, written
    for (int byte = 0; byte < 0x80; ++byte) {
        // The count-and-character constructor keeps byte 0 as a string of length one.
        const std::string given(1, static_cast<char>(byte));
        if (byte == '{') pieces.push_back({given, "%7B"});
        else if (byte == '}') pieces.push_back({given, "%7D"});
        else if (byte <= 0x20 || byte == 0x7F) pieces.push_back({given, ""});
        else pieces.push_back({given, given});
    }
    pieces.push_back({"\xC3\xA9", "\xC3\xA9"});
    pieces.push_back({"\xC2\xA0", ""});
    for (const auto& [given, written] : pieces) {
        // With 17 filler bytes in all, the piece leads the value at 0 and ends it at 17.
        for (std::size_t at = 0; at <= 17; ++at) {
            const std::string value = std::string(at, 'a') + given + std::string(17 - at, 'b');
            const std::string expected = std::string(at, 'a') + written + std::string(17 - at, 'b');
            std::string buffer;
            ASSERT_EQ(verbatimText(value), expected) << at << " " << static_cast<int>(given[0]);
            ASSERT_EQ(verbatimText(value, buffer), expected) << at << " " << static_cast<int>(given[0]);
        }
    }
}

TEST(VerbatimText, GivesAValueThatNeedsNothingBackWithoutACopy) {
    const std::string url = "https://example.org/articles/12345?page=2";
    std::string buffer;
    // Equal pointers prove that nothing was copied, so the view lasts only as long as the given
    // string.
    EXPECT_EQ(verbatimText(url, buffer).data(), url.data());
    EXPECT_TRUE(buffer.empty());
    const std::string spaced = "https://example.org/a b";
    std::string_view written = verbatimText(spaced, buffer);
    EXPECT_EQ(written, "https://example.org/ab");
    // Here a blank had to go, so the view is valid only until the buffer changes.
    EXPECT_EQ(written.data(), buffer.data());
}

}  // namespace
}  // namespace feedbib::record
