#include "text/text.hpp"

#include <gtest/gtest.h>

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
}

TEST(Utf8, InvalidBytesAreReplaced) {
    EXPECT_TRUE(isValidUtf8("caf\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("caf\xE9"));
    EXPECT_EQ(toValidUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(toValidUtf8("\xEF\xBF\xBD ok"), "\xEF\xBF\xBD ok");
    EXPECT_EQ(decodeAt("\xF0\x9F\x98\x80", 0).length, 4u);
}

}  // namespace
}  // namespace feedbib::text
