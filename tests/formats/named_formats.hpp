// The formats of the table by name, for tests that pick one.
#pragma once

#include "formats/format_table.hpp"

namespace feedbib::formats::named {

inline const Format* bibtex = formatNamed("bibtex");
inline const Format* biblatex = formatNamed("biblatex");
inline const Format* cslJson = formatNamed("csl-json");
inline const Format* ris = formatNamed("ris");

}  // namespace feedbib::formats::named
