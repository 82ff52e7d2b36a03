// One citation as one CSL JSON item, the bibliography format of pandoc,
// Zotero and the other CSL processors. Text is plain Unicode; the inline
// styles are CSL's own tags (<i>, <b>, <sub>, <sup>), and in the title
// the words whose case BibTeX would protect stand in
// <span class="nocase">. The JSON is written here, its strings escaped
// as JSON wants; the tests and the fuzz target read it back with
// nlohmann-json. Relies on the title words and the plain text of this
// folder, and on the record's family particles.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The item as it stands in the array, two blanks of indent per level
// from the array's one: its first line is "  {", its last "  }", and no
// line break follows. Members in the order id (the key), type
// (`article-journal` when the journal is known, `article` for an arXiv
// preprint, else `document`), author (family, given, suffix and
// non-dropping-particle, or literal for a group), title,
// container-title, issued (date-parts), volume, issue, page ("101-110"),
// DOI, URL, ISSN, publisher (`arXiv` for a preprint), keyword (the
// keywords joined with ", "), PMID, number (a preprint's arXiv
// identifier), abstract; one with no value is left out.
std::string formatCslJsonItem(const record::Citation& citation, std::string_view key,
                              record::TitleCaseRule titleCase = record::TitleCaseRule::style);

// The item's abstract as CSL rich text: each run's text inside the tags
// of its styles.
std::string cslRichText(const text::StyledText& text);

// The item's title as CSL rich text, and the words that keep their case
// under the rule (those holding a capital letter, as latexTitle braces
// them, and those holding TeX math, `$\alpha$`) inside
// <span class="nocase">, neighbours in one span.
std::string cslTitle(const text::StyledText& title, const text::StyledText& abstract, record::TitleCaseRule rule);

}  // namespace feedbib::writers
