// The records of a RIS file read for what they take and hold: each
// record's ID, DO and UR tags. Lines end with CR LF or LF; a line that is
// no tag inside a record continues the value before it, as older files
// wrap long values. Relies only on the standard library.
#pragma once

#include "base/result.hpp"
#include "known/known_file.hpp"

namespace feedbib::known {

// On success, the keys, DOIs and URLs of the records. On failure, why,
// naming the text as `shownName` with the line: "refs.ris:40: a record
// without its end (ER  - )", "refs.ris:2: a tag outside a record",
// "refs.ris:7: a record starts before the one of line 1 ends".
Result<KnownFile> readRisEntries(std::string_view text, std::string_view shownName);

}  // namespace feedbib::known
