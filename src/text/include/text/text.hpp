// Unicode text operations on UTF-8: blank characters, trimming, name
// equality and walking code points. Relies on utf8proc for character
// categories and case folding; nothing of it is visible here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace feedbib::text {

// A blank character is a tab or a space separator (Unicode category Zs,
// the no-break space among them). Line breaks are not blank.
bool isBlank(char32_t c);

// One decoded code point and the number of bytes it takes. A byte that does
// not start a valid UTF-8 sequence decodes as U+FFFD with length 1.
struct CodePoint {
    char32_t value;
    std::size_t length;
};
CodePoint decodeAt(std::string_view text, std::size_t pos);

// The length in bytes of the valid UTF-8 sequence at `pos`, or 0 when the
// bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos = 0);

// Appends the UTF-8 form of a code point.
void appendUtf8(std::string& out, char32_t c);

// The text without blank characters at either end.
std::string_view trimBlanks(std::string_view text);

// Byte offset of the first blank character, or npos when there is none.
struct Found {
    std::size_t pos;
    std::size_t length;
};
inline constexpr std::size_t npos = std::string_view::npos;
Found findBlank(std::string_view text);

// True when the two names are equal ignoring letter case (Unicode case
// folding). Names are compared whole.
bool namesEqual(std::string_view a, std::string_view b);

// The text with every byte sequence that is not valid UTF-8 replaced by
// U+FFFD.
std::string toValidUtf8(std::string_view text);
bool isValidUtf8(std::string_view text);

}  // namespace feedbib::text
