// Small steps for reading values left to right: trimming, parts between
// commas, prefixes matched
// without ASCII letter case, runs of digits. Private to the citation
// readers; relies on the text operations of the platform layer.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace feedbib::record {

constexpr bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The text without white space at either end: ASCII white space, line
// breaks and every blank character (the no-break space among them).
std::string_view trimmedText(std::string_view text);

// The text cut at every comma, each part trimmed as trimmedText trims it:
// "Chem. Sci., 2021,, 12" gives "Chem. Sci.", "2021", "" and "12"; a text
// without a comma is one part.
std::vector<std::string_view> commaParts(std::string_view text);

// True when the text starts with the prefix, ASCII letters compared
// without case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Where the word first stands in the text, ASCII letters compared without
// case; npos when it stands nowhere (0 for an empty word).
std::size_t findIgnoringCase(std::string_view text, std::string_view word);

// When the text starts with the prefix (ASCII letters compared without
// case), drops it from the text and gives true; otherwise leaves the text
// as it is and gives false.
bool consumePrefix(std::string_view& text, std::string_view prefix);

// Drops white space (as trimmedText counts it) from the front of the text.
void skipSpace(std::string_view& text);

// The number of ASCII digits the text starts with.
std::size_t leadingDigits(std::string_view text);

// True when the text holds an ASCII digit anywhere.
bool holdsDigit(std::string_view text);

// True when the text is not empty and holds only ASCII digits.
bool isAllDigits(std::string_view text);

}  // namespace feedbib::record
