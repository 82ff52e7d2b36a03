// A citation record made from a fuzzer's bytes, for the targets that
// write records: the input's lines are the record's fields, in the order
// of the Citation record; authors are separated by ';', their parts
// (family, given, suffix, "G" for a group) by '|'; title and abstract runs
// by tabs, each led by a hex digit giving its styles; keywords by ';'.
// Relies on the record folder.
#pragma once

#include "record/citation.hpp"

#include <string_view>
#include <vector>

namespace feedbib::fuzz {

// The input split at every `separator`; an input without one is one part.
std::vector<std::string_view> splitInput(std::string_view text, char separator);

// The record the first 19 lines give (authors to abstract).
record::Citation citationFromLines(std::string_view bytes);

// The record of citationFromLines, with a 20th line that gives the day by
// its digits, a 21st the kind of work by its first byte and a 22nd the
// book or proceedings.
record::Citation citationOfAnyKind(std::string_view bytes);

}  // namespace feedbib::fuzz
