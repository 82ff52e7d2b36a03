// The bibliography files a user already has (--known FILE, --update FILE),
// in any format of the table, told apart by their content: the format
// whose frame the text shows (CSL JSON's "[", RIS's first "TY  - " tag),
// else the first that reads any text (BibTeX and biblatex, whose entries
// then tell which of the two they were written for). What each file
// gives, and where it takes new entries. Relies on the format table and
// on the io folder to read a file.
#pragma once

#include "base/result.hpp"
#include "formats/format.hpp"
#include "known/append_point.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace feedbib::formats {

// The format the text's content shows, before any of it is read, after a
// UTF-8 byte order mark; the first TeX format (BibTeX) stands for both.
// Nothing for a text of only white space.
const Format* formatShownBy(std::string_view text);

// On success, what the text holds, `shownName` naming it in messages,
// and its format: TeX text is biblatex when more of its entries are
// written for biblatex than for BibTeX (journaltitle, date, @online
// against journal, year), BibTeX when fewer, and `asked` when as many
// (if it is a TeX format, else BibTeX). TeX text is read as bibtex reads
// it, on past what bibtex would pass over with a warning (see
// bibtex/known_entries.hpp). On failure, why the text cannot be read,
// with the line where that is known: "refs.bib:5: entry b is still open
// at the end of the file ...", "refs.json:3: not JSON (...)", "refs.json:
// not CSL JSON: ...", "refs.ris:40: a record without its end (ER  - )".
Result<FileContent> parseKnownText(std::string_view text, std::string_view shownName, const Format* asked = nullptr);

// As parseKnownText, for the file at `path` read whole, at most `maxSize`
// bytes. On failure also "cannot open refs.bib: No such file or
// directory" and "refs.bib is larger than 1G (--max-size)".
Result<FileContent> readKnownFile(const std::string& path, std::uint64_t maxSize, const Format* asked = nullptr);

// Where the text, read as a file of `format` (the format parseKnownText
// gave, or any for a text of only white space), takes new entries: for
// white space only, after it, as a new output.
known::AppendPoint appendPoint(std::string_view text, const Format& format);

}  // namespace feedbib::formats
