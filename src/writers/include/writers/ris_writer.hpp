// One citation as one RIS record, the tagged format that EndNote,
// Mendeley, Zotero and most reference managers import: one "TAG  - value"
// line per value, from "TY  - " to "ER  - ", then an empty line. Text is
// plain UTF-8 (RIS has no inline styles). Relies on the plain text of
// this folder.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// The record for the citation under the key, each line ended by
// `lineEnd` ("\r\n" or "\n"). Tags in the order TY (`JOUR` when the
// journal is known, `UNPB` for an arXiv preprint, else `GEN`), AU (one
// per person, "Family, Given" or "Family, Given, Suffix", a group as it
// is named), TI, T2 (the journal), PY (the year), DA ("2021/03/05/",
// "2021/03//", "2021///"), VL, IS, SP, EP, DO, UR, SN, PB, KW (one per
// keyword), AB, ID (the key), ER; one with no value is left out, but for
// TY and ER. A value is one line: its line breaks become blanks.
std::string formatRisRecord(const record::Citation& citation, std::string_view key, std::string_view lineEnd);

}  // namespace feedbib::writers
