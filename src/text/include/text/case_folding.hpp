// A text's case-folded form, for keeping names in a set and finding them
// again whatever their letter case. Relies on utf8proc's case folding;
// nothing of it is visible here.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::text {

// The text with every letter case-folded (Unicode full case folding:
// "Straße" gives "strasse", the Kelvin sign gives 'k'). Bytes that are not
// valid UTF-8 are first replaced by U+FFFD, so two texts that namesEqual
// takes as equal give the same folded form.
std::string foldedCase(std::string_view text);

}  // namespace feedbib::text
