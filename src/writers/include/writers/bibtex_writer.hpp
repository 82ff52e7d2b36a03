// One citation as one BibTeX entry, in a fixed layout:
//
//   @article{key,
//     author = {Family, Given and Family, Jr., Given},
//     title = {...},
//     month = mar,
//     pages = {101--110}
//   }
//
// then one blank line. Relies on the TeX entry syntax and the LaTeX text
// of this folder.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The entry for the citation under the key, followed by the blank line
// that separates it from the next: the whole text is one write. The type
// is the kind a registry's record says (`article`; `inproceedings` and
// `incollection`, with their `booktitle`; `misc`), else `article` when the
// journal is known, else `misc` (an arXiv preprint with its eprint,
// `archiveprefix = {arXiv}` and primaryclass). Fields in the order author
// (or, without one, `key`: what author-year styles sort and label the
// entry by, the journal or else the title's first word), title, journal, booktitle, year, month, volume, number, pages,
// doi, url, issn, publisher (never in an article, where bibtex's styles
// ignore it and biber warns), keywords, pmid, eprint, archiveprefix,
// primaryclass, note, abstract; one with no value is left out. The key is
// written as given: it is one that citation keys give, of ASCII letters,
// digits and "-_:." only.
// The title's words keep their case as the rule says (latexTitle).
std::string formatEntry(const record::Citation& citation, std::string_view key,
                        record::TitleCaseRule titleCase = record::TitleCaseRule::style);

// The author list as the `author` field holds it: "Family, Given and
// Family, Jr., Given", a group as one name in braces, every part as LaTeX
// text and braced where a comma or the word "and" in it would split it.
std::string formatAuthors(const std::vector<record::Person>& authors);

}  // namespace feedbib::writers
