#include "latex_characters.hpp"
#include "latin_text.hpp"
#include "plain_text.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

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
    EXPECT_EQ(fitForUnicode(text::StyledText{{"H\xE2\x82\x82O near \xE2\x81\xB5\xE2\x81\xB7" "Fe"}}),
              (text::StyledText{{"H"}, {"2", text::subscript}, {"O near "}, {"57", text::superscript}, {"Fe"}}));
    EXPECT_EQ(plainText(text::StyledText{{"x\xC2\xB2"}}), "x2");
}

// Text that fitting changes, for LaTeX's fonts and for Unicode alike.
constexpr std::string_view changedByBothFittings[] = {
    "a\xFF" "b",          // not UTF-8
    "a\xC3",              // cut short
    "a\xC0\xAF" "b",      // an overlong slash
    "a\xED\xA0\x80" "b",  // a surrogate
    "\xEF\xAC\x81ne",     // a ligature
    "H\xE2\x82\x82O",     // a subscript digit
    "a\xE2\x80\x8B" "b",  // a zero-width space
    "a\xE2\x80\x83" "b",  // a wide space
    "\xE2\x84\xAA",       // the Kelvin sign, a singleton
    "\xD0\x9C" "arta",    // a Cyrillic letter typed in a Latin word
};

// Calls `check` with every code point from U+0080 to U+31FFF but the
// surrogates, and the character's UTF-8.
template <class Check>
void forEveryCharacter(Check check) {
    for (char32_t c = 0x80; c < 0x32000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        std::string character;
        text::appendUtf8(character, c);
        check(c, character);
    }
}

// The quick test must never pass text that fitting would change: every
// code point tried inside a word, between blanks and after a capital.
TEST(LatinText, FitsOnlyTextThatFittingLeavesAsItIs) {
    std::size_t fits = 0;
    forEveryCharacter([&](char32_t c, const std::string& character) {
        // The check of one character, with its decomposition at hand or not.
        const text::CodePoint cp = text::decodeAt(character, 0);
        ASSERT_EQ(keptForLatinFonts(cp), fitsLatinFonts(std::string_view(character))) << std::hex << static_cast<unsigned>(c);
        if (findLatexCharacter(c) == nullptr)
            ASSERT_EQ(keptForLatinFonts(cp, text::canonicalDecomposition(c)), keptForLatinFonts(cp))
                << std::hex << static_cast<unsigned>(c);
        for (const std::string& given : {"a" + character + "b", " " + character + " ", "Z" + character,
                                         "quick brown " + character + " fox jumps", "sixteen letters " + character}) {
            const text::StyledText runs{{given}};
            if (!fitsLatinFonts(runs)) continue;
            ++fits;
            ASSERT_EQ(fitForLatinFonts(runs), runs) << std::hex << static_cast<unsigned>(c);
            ASSERT_TRUE(fitsLatinFonts(std::string_view(given))) << std::hex << static_cast<unsigned>(c);
        }
    });
    // Accented letters, Greek and signs among them.
    EXPECT_GT(fits, 5u * 20000);
    for (std::string_view kept : {"Caf\xC3\xA9", "\xCE\xB1-helix", "N\xC3\xBA\xC3\xB1" "ez", "Tr\xC6\xB0\xC6\xA1ng",
                                  "u\xCC\x88\xCC\x81", "10\xC2\xA0mg", "\xEF\xBF\xBD"})
        EXPECT_TRUE(fitsLatinFonts(kept)) << kept;
}

TEST(LatinText, FitsNeitherBrokenUtf8NorRunsThatFittingJoinsOrDrops) {
    std::vector<std::string_view> changed(std::begin(changedByBothFittings), std::end(changedByBothFittings));
    changed.push_back("\xC4\xA6" "a\xC4\xA1" "ar");  // a Latin letter without a LaTeX form
    for (std::string_view given : changed) {
        const text::StyledText runs{{std::string(given)}};
        ASSERT_NE(fitForLatinFonts(runs), runs) << given;
        EXPECT_FALSE(fitsLatinFonts(given)) << given;
        EXPECT_FALSE(fitsLatinFonts(runs)) << given;
    }
    // Beyond ASCII, runs are built anew: neighbours of the same styles
    // merge and empty runs go. ASCII alone is given back as it is.
    EXPECT_FALSE(fitsLatinFonts(text::StyledText{{"Caf\xC3\xA9 "}, {"noir"}}));
    const text::StyledText joined{{"long plain words "}, {"more plain words"}, {"caf\xC3\xA9", text::italic}};
    EXPECT_NE(fitForLatinFonts(joined), joined);
    EXPECT_FALSE(fitsLatinFonts(joined));
    EXPECT_TRUE(fitsLatinFonts(text::StyledText{{"long plain words "}, {"caf\xC3\xA9 au lait, longer", text::italic}}));
    EXPECT_FALSE(fitsLatinFonts(text::StyledText{{"Caf\xC3\xA9"}, {"", text::italic}, {" noir"}}));
    EXPECT_TRUE(fitsLatinFonts(text::StyledText{{"Caf\xC3\xA9 "}, {"noir", text::italic}}));
    EXPECT_TRUE(fitsLatinFonts(text::StyledText{{"cafe "}, {"noir"}, {""}}));
    EXPECT_EQ(fitForLatinFonts(text::StyledText{{"Caf\xC3\xA9 "}, {"noir"}}), (text::StyledText{{"Caf\xC3\xA9 noir"}}));
}

// The same for the formats that hold Unicode: the quick test passes no
// text that fitting for Unicode would change, and the plain rule's own
// test none that it would change.
TEST(UnicodeText, FitsOnlyTextThatFittingLeavesAsItIs) {
    std::size_t fits = 0;
    forEveryCharacter([&](char32_t c, const std::string& character) {
        ASSERT_EQ(keptForUnicode(text::decodeAt(character, 0)), fitsUnicode(std::string_view(character)))
            << std::hex << static_cast<unsigned>(c);
        for (const std::string& given : {"a" + character + "b", " " + character + " ", "Z" + character,
                                         "quick brown " + character + " fox jumps", "\xD0\x9C" + character}) {
            const text::StyledText runs{{given}};
            if (isPlainAsItIs(given)) ASSERT_EQ(plainRunText(given), given) << std::hex << static_cast<unsigned>(c);
            if (!fitsUnicode(runs)) continue;
            ++fits;
            ASSERT_EQ(fitForUnicode(runs), runs) << std::hex << static_cast<unsigned>(c);
            ASSERT_EQ(fitForUnicode(given), given) << std::hex << static_cast<unsigned>(c);
        }
    });
    // Accented letters, Greek, signs and modifier letters among them; the
    // letters of other scripts (a Latin word may take twins for them) are
    // left to the fitting itself.
    EXPECT_GT(fits, 5u * 40000);
    for (std::string_view kept : {"Caf\xC3\xA9", "\xCE\xB1-helix", "Tr\xC6\xB0\xC6\xA1ng 3\xE2\x80\xB2",
                                  "10\xC2\xA0mg", "\xE2\x84\xA2 \xC2\xBD"})
        EXPECT_TRUE(fitsUnicode(kept)) << kept;
    EXPECT_FALSE(fitsUnicode("\xE6\x97\xA5\xE6\x9C\xAC"));
    for (std::string_view given : changedByBothFittings) {
        EXPECT_NE(fitForUnicode(given), given) << given;
        EXPECT_FALSE(fitsUnicode(given)) << given;
    }
    // Control characters, C1 among them, and bytes that are not UTF-8 are
    // the plain rule's to change.
    for (std::string_view given : {"one\ttwo", "line\nbreak", "bell\x07", "del\x7F", "c1 \xC2\x85 next", "bad \xFF"}) {
        EXPECT_FALSE(isPlainAsItIs(given)) << given;
        EXPECT_NE(plainRunText(given), given) << given;
    }
    EXPECT_TRUE(isPlainAsItIs("no\xC2\xA0" "break \xC3\xA9t\xC3\xA9"));
}

}  // namespace
}  // namespace feedbib::writers
