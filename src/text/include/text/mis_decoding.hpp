// Text that was UTF-8 but was read as Latin-1 (or its Windows form,
// Windows-1252) and written out again as UTF-8: "RamÃ­rez" for "Ramírez".
// Relies on the UTF-8 walk of this folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::text {

// The text as it was before the wrong reading, when the whole value
// decodes cleanly: every character is one Latin-1 or Windows-1252 stands
// for a byte with, and those bytes are valid UTF-8 holding at least one
// character beyond ASCII. Nothing otherwise ("Ramírez" itself, "Ã" alone,
// a value with any character no byte stands for).
std::optional<std::string> undoLatin1Reading(std::string_view text);

// True when the text may be such: it holds a lead byte of UTF-8 read as
// Latin-1 (U+00C2 to U+00F4: Â, Ã, â ...) followed by a continuation byte
// so read (U+0080 to U+00BF, or a Windows-1252 sign). Most text does not,
// and is told so by a search for one byte.
bool mayBeLatin1Reading(std::string_view text);

}  // namespace feedbib::text
