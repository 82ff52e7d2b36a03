// Rewriting a PubMed author list ('Smith JA, Doe B') into a BibTeX name
// list ('Smith, J. A.  and Doe, B. '). Relies on the text operations of the
// platform layer for blank characters and code points.
#pragma once

#include <string>
#include <string_view>

namespace feedbib {

// Purely positional: splits at every ", ", takes the text before the first
// blank character of each author as the surname and every later character
// as one initial, and joins the names with " and ". Never fails and does
// not trim its result.
std::string reformatPubMedAuthors(std::string_view authors);

}  // namespace feedbib
