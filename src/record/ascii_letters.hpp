// The ASCII letters that stand for a letter or sign in a citation key, for
// the characters that are no accented ASCII letter: "ss" for ß, "o" for ø,
// "alpha" for α. Data only, looked up by code point. Private to the record.
#pragma once

#include <string_view>

namespace feedbib::record {

struct AsciiLetters {
    char32_t code;
    std::string_view ascii;
};

// The letters the character stands for in a key; empty for one that has
// none (a sign, or a letter that decomposes into an ASCII letter and marks).
std::string_view findAsciiLetters(char32_t code);

}  // namespace feedbib::record
