// The syntax of what the default mode writes, in one place: entry records
// (an article with the key FixMe, one field per child element), error
// records (an article with the key error and a title that begins
// "*** ERROR ***"), and the failure messages they carry. Relies on the
// record output of the io folder.
#pragma once

#include "io/output.hpp"

#include <string>
#include <string_view>

namespace feedbib {

// Entry records: the header, then "name = {value}" for each field with the
// separator between two fields, then the end, which leaves an empty line.
inline constexpr std::string_view entryRecordHeader = "@article{FixMe,\n";
inline constexpr std::string_view fieldSeparator = ",\n";
inline constexpr std::string_view entryRecordEnd = "\n}\n\n";

// Appends "name = {value}", both written exactly as they are.
void appendFieldText(std::string& record, std::string_view name, std::string_view value);

// Writes "@article{error,\ntitle = {*** ERROR *** message}}" in one write,
// with nothing after the closing braces. The message is written unchanged
// but for bytes that are not UTF-8, which become U+FFFD. Raises
// PlatformError when the output cannot be written.
void writeError(std::string_view message, io::Output& out);

// The failure messages, for the argument as it was given, the feed as it
// is named in messages, and the description of what went wrong.
std::string invalidUrlMessage(std::string_view argument);
std::string invalidDocumentMessage(std::string_view shownName);
std::string documentErrorMessage(std::string_view description);
std::string caughtExceptionMessage(std::string_view description);

// A feed that cannot be loaded or parsed: the two records, one after the
// other.
void writeDocumentFailure(std::string_view shownName, std::string_view description, io::Output& out);

}  // namespace feedbib
