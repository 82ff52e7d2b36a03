#include "text/text.hpp"
#include "text/case_folding.hpp"
#include "text/decomposition.hpp"
#include "text/percent_coding.hpp"
#include "text/white_space.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedbib::text {
namespace {

TEST(TrimBlanks, RemovesBlankCharactersAtBothEndsOnly) {
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"  Dark matter  ", "Dark matter"},
        {"\n  Dark matter\n", "\n  Dark matter\n"},
        {"\tA \n ", "A \n"},
        {" \t \t", ""},
        {"", ""},
        {"\xC2\xA0" "A\xC2\xA0", "A"},                   // no-break space
        {"\xE2\x80\x83" "A\xE3\x80\x80", "A"},           // em space, ideographic space
        {"\r A", "\r A"},                                // carriage return is not blank
        {"\xE2\x80\xA8" "A", "\xE2\x80\xA8" "A"},        // line separator is not blank
        {"a b", "a b"},
        // ASCII and other blanks mixed at both ends, a thin space inside.
        {" \xE2\x80\x89\t" "A\xE2\x80\x89" "B \xC2\xA0\t", "A\xE2\x80\x89" "B"},
        {"A \xC2\xA0", "A"},
        {"\xC2\xA0 A", "A"},
        // A byte that starts no character stays, and so does what stands before it.
        {"A \x80", "A \x80"},
        {"\x80 A ", "\x80 A"},
        {"\xC3\xA9 ", "\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(trimBlanks(c.input), c.expected) << '"' << c.input << '"';
}

TEST(NamesEqual, IgnoresLetterCaseAndComparesWhole) {
    EXPECT_TRUE(namesEqual("link", "LINK"));
    EXPECT_TRUE(namesEqual("--PubMed", "--pubmed"));
    EXPECT_TRUE(namesEqual("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"));  // Été / éTÉ
    EXPECT_FALSE(namesEqual("links", "link"));
    EXPECT_FALSE(namesEqual("atom:link", "link"));
    EXPECT_FALSE(namesEqual("--pubmed=1", "--pubmed"));
    EXPECT_FALSE(namesEqual("", "link"));
    EXPECT_FALSE(namesEqual("li", "link"));
    // Folding may change lengths: the Kelvin sign folds to 'k'.
    EXPECT_TRUE(namesEqual("lin\xE2\x84\xAA", "link"));
    EXPECT_TRUE(namesEqual("LINK", "lin\xE2\x84\xAA"));
    EXPECT_FALSE(namesEqual("link\xC3\xA9", "link"));
}

TEST(FindBlank, FindsFirstBlankCharacterButNoLineBreak) {
    EXPECT_EQ(findBlank("Smith JA").pos, 5u);
    EXPECT_EQ(findBlank("Smith\tJA").pos, 5u);
    Found nbsp = findBlank("Smith\xC2\xA0JA");
    EXPECT_EQ(nbsp.pos, 5u);
    EXPECT_EQ(nbsp.length, 2u);
    EXPECT_EQ(findBlank("Smith\nJA").pos, npos);
    struct Case {
        const char* text;
        std::size_t pos;
        std::size_t length;
    } cases[] = {
        {"Garc\xC3\xAD" "a\xE2\x80\x89RT", 7, 3},  // thin space after a letter with an accent
        {"\xE3\x80\x80" "A B", 0, 3},                // ideographic space first
        {"Smith\xE2\x80\xA8JA B", 10, 1},            // a line separator is no blank
        {"Smith\x80 JA", 6, 1},                       // after a byte that starts no character
        {"Smith", npos, 0},
        {"", npos, 0},
    };
    for (const Case& c : cases) {
        Found found = findBlank(c.text);
        EXPECT_EQ(found.pos, c.pos) << c.text;
        EXPECT_EQ(found.length, c.length) << c.text;
    }
}

TEST(FoldedCase, FoldsAsciiAndOtherLettersAlike) {
    const std::pair<std::string, std::string> cases[] = {
        {"Journal of Invented Results", "journal of invented results"},
        {"ABC-123 [x]", "abc-123 [x]"},
        {"", ""},
        {"Stra\xC3\x9F" "e", "strasse"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},
        {"LIN\xE2\x84\xAA", "link"},            // Kelvin sign
        {"CAF\xE9", "caf\xEF\xBF\xBD"},          // an invalid byte is replaced
        {"A\xC2\xA0" "B", "a\xC2\xA0" "b"},      // a no-break space stays
    };
    for (const auto& [text, folded] : cases) EXPECT_EQ(foldedCase(text), folded) << text;
}

TEST(Utf8, InvalidBytesAreReplaced) {
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_EQ(toValidUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(toValidUtf8("\xEF\xBF\xBD ok"), "\xEF\xBF\xBD ok");
    EXPECT_EQ(decodeAt("\xF0\x9F\x98\x80", 0).length, 4u);
}

TEST(PercentDecoded, DecodesEachGroupAndLeavesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"10.1002%2Fhlca.202100001", "10.1002/hlca.202100001"},
        {"a%20b%3c%3E", "a b<>"},
        {"caf%C3%A9", "caf\xC3\xA9"},
        {"a+b", "a+b"},
        {"100%", "100%"},
        {"%zz%2", "%zz%2"},
        {"a%00b", std::string("a\0b", 3)},
        {"", ""},
    };
    for (const auto& [text, decoded] : cases) EXPECT_EQ(percentDecoded(text), decoded) << text;
}

}  // namespace

// Text that is already composed comes back as it stands; marks compose
// with the letter before them, also after a letter that is composed
// already, and bytes that are not UTF-8 become U+FFFD.
TEST(CanonicallyComposed, ComposesMarksAndKeepsComposedText) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain ASCII, 2024", "plain ASCII, 2024"},
        {"M\xC3\xBCller Garc\xC3\xAD" "a \xC5\x81\xC3\xB3" "d\xC5\xBA", "M\xC3\xBCller Garc\xC3\xAD" "a \xC5\x81\xC3\xB3" "d\xC5\xBA"},
        {"Mu\xCC\x88ller", "M\xC3\xBCller"},
        {"\xC3\xA9\xCC\x81", "\xC3\xA9\xCC\x81"},
        {"\xC3\xA5\xCC\xA3", "\xE1\xBA\xA1\xCC\x8A"},
        {"\xE2\x84\xAB", "\xC3\x85"},
        {"\xCE\xB1\xCE\xB2", "\xCE\xB1\xCE\xB2"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
    };
    for (const auto& [text, composed] : cases) EXPECT_EQ(canonicallyComposed(text), composed) << text;
}

TEST(CollapsedWhiteSpace, MakesEachRunOneBlankAndNoneAtTheEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a\t\tb \n c  ", "a b c"},
        {"a\fb\vc", "a b c"},
        {"no\xC2\xA0" "break", "no\xC2\xA0" "break"},  // a no-break space is no ASCII white space
    };
    for (const auto& [text, collapsed] : cases) EXPECT_EQ(collapsedWhiteSpace(text), collapsed) << text;
}

}  // namespace feedbib::text
