// Greek letters that a feed spells out in braces, as HighWire's journals
// write them in titles: "TGF-{beta}", "{Gamma}-shaped". Internal to
// citation mode; relies only on the standard library.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::profiles {

// The text with each Greek letter's name in braces replaced by the letter:
// "{beta}" by β, "{Gamma}" (its first letter a capital) by Γ. Any other
// braced word, and a name in another letter case ("{BETA}"), stays.
std::string withGreekLetters(std::string_view text);

}  // namespace feedbib::profiles
