// A feed's citation completed from the work's registration record, field
// by field: what the registry knows better (authors, venue, issue, pages,
// date, ISSN, DOI, kind) wins, and what the feed says of the item (title,
// abstract, URL, keywords) stays, unless the feed has none. Relies on the
// HTML reader for the record's markup.
#pragma once

#include "record/citation.hpp"
#include "enrich/work_record.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::enrich {

// The citation with the record's values:
// - authors, when the record names any, in its order;
// - the kind, when the record says it; a proceedings paper's or chapter's
//   container is its booktitle (the journal then goes), any other
//   container is the journal;
// - the year, when the record has one, with the record's month and day;
//   a record without a month keeps the feed's month and day when the
//   years agree;
// - volume, number, pages (both ends together), ISSN and DOI, each when
//   the record has it;
// - title, abstract, URL and keywords only where the feed has none; the
//   record's title and abstract read by registryMarkupText;
// - the publisher, where the feed has none, for every kind but articles;
// - editors, series, institution, address, ISBN and edition, each when
//   the record has it.
record::Citation mergeWork(record::Citation citation, const WorkRecord& work);

// A registry's markup as styled text, read as a feed's inline HTML is: the
// JATS elements of Crossref abstracts (jats:p, jats:italic, jats:bold,
// jats:sub, jats:sup, jats:sc, with or without their prefix) as their HTML
// twins, an "Abstract" heading (jats:title) left out and any other
// section title a sentence of its own ("Background."), a leading
// "Abstract." label left out, markup escaped twice ("&amp;lt;sup&amp;gt;")
// read once more, and HTML inline tags (i, b, sub, sup; scp gives its
// text) as they are. Nothing when the markup cannot be read or shows no
// text.
std::optional<record::StyledText> registryMarkupText(std::string_view markup);

// A registry's plain text (a keyword) with its character references read:
// "(&lt;20 L)" gives "(<20 L)". The text as it is when it holds none.
std::string registryPlainText(const std::string& text);

}  // namespace feedbib::enrich
