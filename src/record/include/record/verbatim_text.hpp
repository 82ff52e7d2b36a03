// A url, doi or eprint as every output format writes it, and as items are
// compared by it: the value as it is, with blanks and control characters
// left out. Relies on the UTF-8 operations of the text folder.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

// The value with blanks and control characters left out, `{` written
// `%7B` and `}` `%7D`; bytes that are not UTF-8 become U+FFFD.
std::string verbatimText(std::string_view value);

// The same without a copy where none is needed: the value itself when it
// holds nothing to leave out or encode, otherwise the text made in
// `buffer` (which the view then shows).
std::string_view verbatimText(std::string_view value, std::string& buffer);

}  // namespace feedbib::record
