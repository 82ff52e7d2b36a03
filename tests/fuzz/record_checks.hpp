// Checks shared by the fuzz targets and their regression replays: the
// exact layout of entry and error records, and a failure that stops the
// process at once so that the fuzzer keeps the input. Relies on the text
// operations of the platform layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::fuzz {

// Prints what was violated and aborts when `holds` is false.
void require(bool holds, std::string_view what);

// "@article{error,\ntitle = {*** ERROR *** message}}".
std::string errorRecord(std::string_view message);

// The field names of one item's record, in order.
using FieldNames = std::vector<std::string>;

// True when `text` is exactly one entry record per item, in order: each
// "@article{FixMe,\n", then one field "name = {value}" for each of its
// names, joined by ",\n", then "\n}\n\n"; every value must be free of
// blank characters at both ends. Values may hold anything else, braces,
// line breaks and whole record texts included, so every way of splitting
// the text into values is tried.
bool isEntrySequence(std::string_view text, const std::vector<FieldNames>& items);

}  // namespace feedbib::fuzz
