// Reading a BibTeX database as bibtex does, for what its entries hold:
// text outside entries is a comment; "@" and an entry type start an entry,
// delimited by braces or parentheses; @string defines a macro, @preamble
// and @comment are passed over, and a regular entry gives its key and the
// values of its fields (quoted, braced, numbers and macros, pasted with
// "#"). Where bibtex would give up on an entry with a message and read on
// from there, this reads on too and says so in one warning line: the key
// still counts, the fields read before the fault still give what they
// hold, and a comma missing between two fields is read as if it stood
// there. Relies only on the standard library.
#pragma once

#include "bibtex/known_entries.hpp"
#include "base/result.hpp"

#include <string_view>

namespace feedbib::bibtex {

// On success, what the text's entries hold, with a warning (naming
// `shownName` and the line of the entry) for each entry read otherwise
// than a well-formed one would be. On failure, why the text cannot be read
// at all: some text looks like an entry ("@" and a type) but none can be
// read, or an entry's braces are still open at the end of the text (the
// entries after it, and any added after the end, would be inside it for
// bibtex). The text is UTF-8 without NUL bytes.
Result<KnownEntries> readDatabase(std::string_view text, std::string_view shownName);

}  // namespace feedbib::bibtex
