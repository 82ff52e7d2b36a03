// Values as the plain Unicode text the formats without TeX (CSL JSON and
// RIS) hold: valid UTF-8, with no control characters. Private to the
// writers; relies on the UTF-8 operations of the text folder.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The value as valid UTF-8 (bytes that are not become U+FFFD), each tab
// and line break a blank, every other control character (C0, DEL, C1)
// left out.
std::string plainText(std::string_view value);

// The runs' text, joined, as plainText gives it; their styles go.
std::string plainText(const html::StyledText& text);

}  // namespace feedbib::writers
