#include "latin_text.hpp"
#include "plain_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace feedbib::writers {
namespace {

TEST(UnicodeText, ChangesOnlyWhatStandsForOtherCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        // Typing slips of another script inside a Latin word: Cyrillic М
        // and а, and ӓ.
        {"\xD0\x9C" "arta Petrov\xD0\xB0 H\xD3\x93kkinen", "Marta Petrova H\xC3\xA4kkinen"},
        // A word all in Cyrillic is Cyrillic.
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
        // Ligatures and fullwidth forms are their letters.
        {"E\xEF\xAC\x83" "cient \xEF\xAC\x82uorescence\xEF\xBC\x9A", "Efficient fluorescence:"},
        // Wide spaces are blanks; zero-width characters, a byte order mark
        // and soft hyphens go.
        {"a\xE2\x80\x83" "b\xE2\x80\x8B" "c\xEF\xBB\xBF" "d\xC2\xAD" "e", "a bcde"},
        // Letters LaTeX lacks, typographic signs and modifier letters stay.
        {"Tr\xC6\xB0\xC6\xA1ng 3\xE2\x80\xB2 Hawai\xCA\xBBi\xE2\x80\xA6 \xE2\x84\xA2 \xC2\xBD",
         "Tr\xC6\xB0\xC6\xA1ng 3\xE2\x80\xB2 Hawai\xCA\xBBi\xE2\x80\xA6 \xE2\x84\xA2 \xC2\xBD"},
        // Control characters go, line breaks and tabs are blanks.
        {"one\ntwo\tthree\x01" "four\x7F", "one two threefour"},
    };
    for (const auto& [given, written] : cases) EXPECT_EQ(plainText(given), written) << given;
}

TEST(UnicodeText, SuperscriptAndSubscriptFormsAreStyledRuns) {
    EXPECT_EQ(fitForUnicode(html::StyledText{{"H\xE2\x82\x82O near \xE2\x81\xB5\xE2\x81\xB7" "Fe"}}),
              (html::StyledText{{"H"}, {"2", html::subscript}, {"O near "}, {"57", html::superscript}, {"Fe"}}));
    EXPECT_EQ(plainText(html::StyledText{{"x\xC2\xB2"}}), "x2");
}

}  // namespace
}  // namespace feedbib::writers
