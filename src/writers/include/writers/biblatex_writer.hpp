// One citation as one biblatex entry, in the layout of the BibTeX entries
// (one field a line, two blanks of indent, then a blank line), with the
// fields of biblatex's own data model, so that biber reads every field it
// is given:
//
//   @article{key,
//     author = {Family, Given and Family, Given},
//     title = {...},
//     journaltitle = {...},
//     date = {2021-03-05},
//     pages = {101--110}
//   }
//
// Relies on the TeX entry syntax and the LaTeX text of this folder.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The entry for the citation under the key, followed by a blank line. The
// type is `article` when the journal is known, `online` for an arXiv
// preprint without one, else `misc`. Fields in the order author (or,
// without one, `sortkey`: the journal or else the title's first word),
// title,
// journaltitle, date (as much as is known: 2021-03-05, 2021-03, 2021),
// volume, number, pages, doi, url, issn, organization (the publisher,
// outside an article), keywords, eprint with eprinttype (`arxiv` and
// eprintclass for a preprint's identifier, else `pubmed` for a PubMed
// identifier), note, abstract. Volume, number, pages and ISSN are written
// in an article only, the one type of these that has them; a field with
// no value is left out.
// The title's words keep their case as the rule says (latexTitle).
std::string formatBiblatexEntry(const record::Citation& citation, std::string_view key,
                                record::TitleCaseRule titleCase = record::TitleCaseRule::style);

}  // namespace feedbib::writers
