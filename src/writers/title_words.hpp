// The words of a title whose letter case every format protects from a
// style's case change: each word (text between blanks) that holds a
// capital letter, except the first word when only its first letter is a
// capital ("Targeted memory reactivation during REM sleep in Botswana"
// protects REM and Botswana). Private to the writers; relies on the
// Unicode letter categories of the text folder.
#pragma once

#include <cstddef>
#include <string_view>

namespace feedbib::writers {

// Where the first word of the text ends when it is exempt from protection
// (only its first letter is a capital); 0 when it is not.
std::size_t exemptFirstWordEnd(std::string_view text);

// True when the UTF-8 text holds an upper-case or title-case letter.
bool holdsCapitalLetter(std::string_view text);

}  // namespace feedbib::writers
