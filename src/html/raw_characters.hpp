// Mends two places where gumbo reads characters unlike browsers. It turns
// raw control characters and noncharacters into U+FFFD where browsers keep
// them: before the parse each becomes a private-use stand-in, after the walk
// each stand-in in the text becomes its character again. And its reading of
// numeric references overflows past 2^31: such references are shortened to
// the smallest number out of range, which gives U+FFFD as in browsers.
// Relies only on the standard library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

struct ProtectedMarkup {
    std::string markup;
    char32_t standInBase;  // first code point of the stand-ins' block
};

// The markup with its out-of-range numeric references shortened and its raw
// control characters and noncharacters replaced by stand-ins, taken from a
// block of private-use characters that the markup uses nowhere, neither raw
// nor by a numeric reference (when, absurdly, it uses every block, those
// characters are left to gumbo); nothing when there is nothing to mend.
std::optional<ProtectedMarkup> protectRawCharacters(std::string_view html);

// Turns the stand-ins in a text back into the characters they stand for.
void restoreRawCharacters(std::string& text, char32_t standInBase);

}  // namespace feedbib::html
