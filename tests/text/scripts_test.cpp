#include "text/mis_decoding.hpp"
#include "text/scripts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::text {
namespace {

TEST(UndoLatin1Reading, ReadsAgainOnlyAWholeValueThatDecodesCleanly) {
    struct Case {
        const char* input;
        std::optional<std::string> expected;
    } cases[] = {
        // arXiv's API: "Ramírez" and "José Raúl", their UTF-8 read as Latin-1.
        {"Ram\xC3\x83\xC2\xADrez", "Ram\xC3\xADrez"},
        {"Jos\xC3\x83\xC2\xA9 Ra\xC3\x83\xC2\xBAl", "Jos\xC3\xA9 Ra\xC3\xBAl"},
        // Windows-1252: "’" (E2 80 99) read as "â€™".
        {"Beethoven\xC3\xA2\xE2\x82\xAC\xE2\x84\xA2s", "Beethoven\xE2\x80\x99s"},
        // Right as it is, or not all of it decodes: left alone.
        {"Ram\xC3\xADrez", std::nullopt},
        {"Caf\xC3\xA9", std::nullopt},
        {"\xC3\x83", std::nullopt},
        {"Jos\xC3\x83\xC2\xA9 \xE2\x80\x93 Ram\xC3\xADrez", std::nullopt},  // an en dash no byte stands for
        {"Jos\xC3\x83\xC2\xA9 Ram\xC3\xADrez", std::nullopt},               // "í" would be a lone byte
        {"\xC3\x82\xC2\x8C", std::nullopt},                                 // it would be a control character
        {"Jos\xC3\xA9 M\xC3\xBCller", std::nullopt},  // Latin-1 letters that are no such reading
        {"\xC3\x83 \xD0\x96", std::nullopt},           // a letter beyond Latin-1 among them
        {"plain ASCII", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(undoLatin1Reading(c.input), c.expected) << c.input;
}

TEST(LatinScriptNames, TakeTheirLoneLettersOfAnotherScriptAsLatinTwins) {
    // The name's script decides: most of its letters.
    EXPECT_TRUE(isLatinScriptName({"Bobakulov", "Kh. \xD0\x9C."}));    // a Cyrillic initial
    EXPECT_TRUE(isLatinScriptName({"Boukennna", "Le\xCF\x8Ala"}));      // a Greek letter in a word
    EXPECT_FALSE(isLatinScriptName({"\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2", "I."}));  // Петров
    EXPECT_FALSE(isLatinScriptName({"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xAC", "N."}));                  // Παπά
    EXPECT_FALSE(isLatinScriptName({"", ""}));

    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"Kh. \xD0\x9C.", "Kh. M."},
        {"Le\xCF\x8Ala", "Le\xC3\xAFla"},            // ϊ with its dialytika: ï
        {"\xD0\x9Cukhamatkhanova", "Mukhamatkhanova"},
        {"Ivanov\xD0\xB8\xD1\x87", "Ivanov\xD0\xB8\xD1\x87"},  // a run of Cyrillic letters stays
        {"\xD0\xB6.", "\xD0\xB6."},                  // ж has no Latin twin
        {"Doe", "Doe"},
    };
    for (const Case& c : cases) EXPECT_EQ(withLoneLettersAsLatin(c.input), c.expected) << c.input;
}

TEST(GreekNamesake, GivesTheGreekLetterALatinLetterIsNamedAfter) {
    EXPECT_EQ(greekNamesake(U'\u0278'), U'\u03C6');  // ɸ: φ
    EXPECT_EQ(greekNamesake(U'\u0263'), U'\u03B3');  // ɣ: γ
    EXPECT_EQ(greekNamesake(U'\u0251'), U'\u03B1');  // ɑ: α
    EXPECT_EQ(greekNamesake(U'e'), 0u);
    EXPECT_EQ(greekNamesake(U'\u0283'), 0u);          // ʃ (esh) is named after no Greek letter
    EXPECT_EQ(greekNamesake(U'\u03C6'), 0u);          // a Greek letter itself
}

}  // namespace
}  // namespace feedbib::text
