// Which script a letter is written in, the Latin letter that a letter of
// another script is taken for (Unicode's confusables data), and the ASCII
// letters a Latin letter is written with where a font has no glyph for it,
// and a text of any script in ASCII letters. Relies on ICU's script
// property, spoof checker and Any-Latin and Latin-ASCII transliterators;
// nothing of ICU is visible here.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace feedbib::text {

// The script of a character: Latin, Greek, none of its own (Unicode's
// Common and Inherited: digits, punctuation, combining marks), or another.
enum class Script { none, latin, greek, other };
Script scriptOf(char32_t c);

// The Latin letter that a letter of another script looks like, as UTF-8,
// with the marks of the letter kept ("ӓ" gives "ä", Cyrillic "М" gives
// "M"): a letter of one case whose confusables skeleton is that of one
// ASCII letter of the same case. Empty when the letter has none (Cyrillic
// "ж"), and for Latin letters and characters that are no letters.
std::string latinTwin(char32_t c);

// True when a word's letters of scripts other than Latin and Greek are
// typing slips for Latin letters: the word holds a Latin letter, and every
// one of them has a Latin twin ("Мarta" with a Cyrillic "М"). A word of
// another script ("Москва") or of two ("Ivanovич") is no slip.
bool takesLatinTwins(std::u32string_view word);

// True when a name (its parts: family, given, suffix) is written in Latin
// script: more of its letters are Latin than of any other script.
bool isLatinScriptName(std::initializer_list<std::string_view> parts);

// A part of a Latin-script name with each lone letter of another script,
// Greek included, that has a Latin twin written as the twin: a letter no
// letter of its own script stands beside ("Kh. М." with a Cyrillic "М",
// "Leϊla" with a Greek "ϊ"). A run of such letters ("Ivanovич") stays.
std::string withLoneLettersAsLatin(std::string_view part);

// The Greek letter a Latin letter taken from Greek is named after, by
// Unicode's names: "ɸ" (LATIN SMALL LETTER PHI) gives "φ", "ɣ" gives "γ".
// 0 for any other character.
char32_t greekNamesake(char32_t c);

// The ASCII letters that stand for a Latin letter ("ħ" gives "h", "ɛ"
// gives "e"), from Unicode's Latin-ASCII transliteration; empty when the
// transliteration leaves anything that is not ASCII, or the character is
// no Latin letter.
std::string asciiLetters(char32_t c);

// The text transliterated to Latin letters and those to ASCII (ICU's
// "Any-Latin; Latin-ASCII": "Иванов" gives "Ivanov", "Παπαδόπουλος"
// "Papadopoulos", "王" "wang"); empty when ICU has no transliterator.
std::string latinTransliteration(std::string_view text);

}  // namespace feedbib::text
