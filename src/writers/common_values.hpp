// What every format derives alike from a citation record: the kind of
// work it is, which each format names in its own words (one table, one row
// a kind), the parts of a record each kind takes, and its date in ISO
// 8601. Private to the writers; relies on the record only.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

using record::WorkKind;

// The parts of a record that an entry of a kind takes; what its kind
// does not take is not written.
enum Part : unsigned {
    journalPart = 1u << 0,      // journal, with its volume, issue and ISSN
    bookTitlePart = 1u << 1,    // the proceedings or book that holds it
    publisherPart = 1u << 2,    // publisher, or a repository, or a preprint server
    institutionPart = 1u << 3,  // a report's institution, a thesis's school
    editorPart = 1u << 4,
    seriesPart = 1u << 5,  // the series and the volume in it
    isbnPart = 1u << 6,
    editionPart = 1u << 7,
    addressPart = 1u << 8,
    pagesPart = 1u << 9,
};

// A kind of work in every format, and what its entries take.
struct KindRow {
    WorkKind kind;
    std::string_view bibtex;
    std::string_view biblatex;
    std::string_view csl;
    std::string_view ris;
    unsigned parts;
};

// The row of a kind; not of `fromFields`, which workKind never gives.
const KindRow& kindRow(WorkKind kind);

// The kind the record says (from a registry), else the one its fields
// tell (article when a journal is known, preprint with an arXiv
// identifier, other); never `fromFields`.
WorkKind workKind(const record::Citation& citation);

// The date with as much of it as is known: "2021-03-05", "2021-03",
// "2021"; empty without a year. A day counts only with its month.
std::string isoDate(const record::Citation& citation);

}  // namespace feedbib::writers
