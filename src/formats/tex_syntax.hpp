// What BibTeX and biblatex share: one syntax, read by the bibtex folder,
// whose entries tell which of the two formats they were written for, and
// one place where a file of it grows. Private to this folder.
#pragma once

#include "formats/format.hpp"

namespace feedbib::formats {

extern const Format bibtexFormat;
extern const Format biblatexFormat;

// On success, what the TeX text holds: biblatex when more of its entries
// are written for biblatex than for BibTeX, BibTeX when fewer, `asked`
// when as many if it is one of the two, else BibTeX. On failure, the
// bibtex folder's reason ("refs.bib:5: entry b is still open at the end
// of the file ...").
Result<FileContent> readTexText(std::string_view text, std::string_view shownName, const Format& asked);

}  // namespace feedbib::formats
