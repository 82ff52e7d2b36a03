// Keeps control characters and noncharacters of the markup through gumbo,
// which would turn them into U+FFFD where browsers keep them: before the
// parse each becomes a private-use stand-in, after the walk each stand-in in
// the text becomes its character again. Relies only on the standard library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::platform {

struct ProtectedMarkup {
    std::string markup;
    char32_t standInBase;  // first code point of the stand-ins' block
};

// The markup with its raw control characters and noncharacters replaced by
// stand-ins, taken from a block of private-use characters that the markup
// uses nowhere, neither raw nor by a numeric reference; nothing when it
// holds no such character (or, absurdly, uses every block).
std::optional<ProtectedMarkup> protectRawCharacters(std::string_view html);

// Turns the stand-ins in a text back into the characters they stand for.
void restoreRawCharacters(std::string& text, char32_t standInBase);

}  // namespace feedbib::platform
