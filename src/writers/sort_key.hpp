// What author-year styles sort and label an entry without an author by:
// BibTeX's `key`, biblatex's `sortkey`. Private to the writers; relies on
// the record's citation keys and the LaTeX text of this folder.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The journal's name, else the title's first word that the citation key
// takes (without the punctuation around it), as LaTeX text; with neither,
// the entry's key.
std::string texSortKey(const record::Citation& citation, std::string_view key);

}  // namespace feedbib::writers
