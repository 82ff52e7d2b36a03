// Telling a name (a journal's, as a feed writes it) from other values that
// sit in the same places: links, identifiers, numbers. Private to the
// citation readers.
#pragma once

#include <string_view>

namespace feedbib::profiles {

// True when the trimmed text can be a journal's name: it starts with a
// word (or a bracket or quote), holds a letter, is not a URL, a mail
// address or a DOI, and holds no markup and no line break.
bool isNameText(std::string_view text);

}  // namespace feedbib::profiles
