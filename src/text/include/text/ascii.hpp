// Letter case in ASCII only, for the names that protocols and formats
// define in ASCII (URL schemes, encoding names, HTML attribute values).
// Relies only on the standard library.
#pragma once

#include <string_view>

namespace feedbib::text {

constexpr char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the two texts are equal once their ASCII letters are lowered.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

}  // namespace feedbib::text
