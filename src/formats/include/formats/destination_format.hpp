// The format entries are written in to a file: the format follows the
// file. A file with entries (an --update file that exists) keeps the
// format its content shows; a new one (an -o file, which is written
// whole, or an --update file that is missing or holds only white space)
// takes the format of its extension (.bib BibTeX, .json CSL JSON, .ris
// RIS: the first row of the table with the extension); --format names
// the format where neither tells, and must agree with what does. Relies
// on the format table.
#pragma once

#include "base/result.hpp"
#include "formats/format.hpp"

#include <string_view>

namespace feedbib::formats {

// On success, the format to write to the file at `path` (empty for
// standard output), `asked` being what --format names (nothing when it
// is not given) and `content` the format an existing file's content is
// in (nothing for a new file or one without entries): `content`, else
// `asked`, else the extension's format, else the default. On failure,
// the usage error of an `asked` that contradicts the content's syntax or
// an extension that is not its own: "refs.json: holds CSL JSON; --format
// ris asks for RIS", "new.json: .json names CSL JSON; --format ris asks
// for RIS".
Result<const Format*> destinationFormat(std::string_view path, const Format* asked, const Format* content);

}  // namespace feedbib::formats
