// Values as the plain Unicode text the formats without TeX (CSL JSON and
// RIS) hold: fitted for Unicode, valid UTF-8, with no control characters.
// Private to the writers; relies on the Unicode fitting of this folder and
// the UTF-8 operations of the text folder.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The value fitted for Unicode (fitForUnicode: typing slips, ligatures,
// fullwidth forms, format characters), as valid UTF-8 (bytes that are not
// become U+FFFD), each tab and line break a blank, every other control
// character (C0, DEL, C1) left out.
std::string plainText(std::string_view value);

// The runs' text, fitted and joined, as plainText gives it; their styles
// go.
std::string plainText(const text::StyledText& text);

// True when every byte of the text is printable ASCII (0x20 to 0x7E),
// which no step of plainText changes; eight bytes at a time.
bool isPrintableAscii(std::string_view text);

// One run's text already fitted, with control characters handled as
// plainText handles them.
std::string plainRunText(std::string_view text);

// True when plainRunText gives the text as it is: valid UTF-8 without a
// control character (C0, DEL, C1).
bool isPlainAsItIs(std::string_view text);

}  // namespace feedbib::writers
