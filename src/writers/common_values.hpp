// What every format derives alike from a citation record: the kind of
// work it is (the record's kinds), which each format names in its own
// words, and its date in ISO 8601. Private to the writers; relies on the
// record only.
#pragma once

#include "record/citation.hpp"

#include <string>

namespace feedbib::writers {

using record::WorkKind;

// The kind the record says (from a registry), else the one its fields
// tell; never `fromFields`. Each format names them: article (a journal is
// known) @article, article-journal, JOUR; preprint (no journal, an arXiv
// identifier) @online, article, UNPB; proceedingsPaper @inproceedings,
// paper-conference, CPAPER; bookChapter @incollection, chapter, CHAP;
// other @misc, document, GEN.
WorkKind workKind(const record::Citation& citation);

// The date with as much of it as is known: "2021-03-05", "2021-03",
// "2021"; empty without a year. A day counts only with its month.
std::string isoDate(const record::Citation& citation);

}  // namespace feedbib::writers
