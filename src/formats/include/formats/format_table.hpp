// The output formats, one row each, in the order --help names them
// (bibtex, biblatex, csl-json, ris), and the formats found by name and by
// a file's extension. Relies on the formats' own units.
#pragma once

#include "formats/format.hpp"

#include <span>
#include <string>
#include <string_view>

namespace feedbib::formats {

// Every format, in the table's order.
std::span<const Format* const> formatTable();

// The format written when nothing names one: the table's first (BibTeX).
const Format& defaultFormat();

// The format a name stands for ("bibtex", "CSL-JSON": any ASCII letter
// case); nothing for any other name.
const Format* formatNamed(std::string_view name);

// Every format's name in the table's order, joined by ", ".
std::string formatNames();

// The first format in the table whose files have the extension of the
// file at `path` (".bib", ".JSON": any ASCII letter case); nothing for a
// path with no extension or with an extension no format has.
const Format* formatOfExtension(std::string_view path);

}  // namespace feedbib::formats
