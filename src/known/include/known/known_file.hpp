// The bibliography files a user already has (--known FILE, --update FILE),
// in any of the four output formats, told apart by their content: CSL JSON
// (the text starts with "["), RIS (its first line that is not blank is a
// "TY  - " tag), else BibTeX or biblatex, which the same parser reads and
// whose entries tell which of the two they were written for. What each
// file gives: the keys its entries take and the DOIs and URLs they hold.
// Relies on the bibtex folder for the TeX formats, nlohmann-json for CSL
// JSON and the io folder to read the file.
#pragma once

#include "base/result.hpp"
#include "writers/output_format.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::known {

struct KnownFile {
    // The format the file is in; nothing for a file that holds only white
    // space, which is in every format and in none.
    std::optional<writers::OutputFormat> format;
    std::vector<std::string> keys;  // in the order of the file
    std::vector<std::string> dois;  // as the file writes them
    std::vector<std::string> urls;
};

// The format the text's content shows, before any of it is read: CSL JSON,
// RIS or one of the TeX formats (given as bibtex), after a UTF-8 byte order
// mark and white space; nothing for a text of only white space.
std::optional<writers::OutputFormat> formatShownBy(std::string_view text);

// On success, what the text holds, `shownName` naming it in messages. TeX
// text is biblatex when more of its entries are written for biblatex than
// for BibTeX (journaltitle, date, @online against journal, year), BibTeX
// when fewer, and `texFormat` when as many (BibTeX unless `texFormat` is
// biblatex). On failure, why the text cannot be read, with the line where
// that is known: "refs.bib:12: syntax error: ...", "refs.json:3: not JSON
// (...)", "refs.json: not CSL JSON: ...", "refs.ris:40: a record without
// its end (ER  - )".
Result<KnownFile> parseKnownText(std::string_view text, std::string_view shownName,
                                 writers::OutputFormat texFormat = writers::OutputFormat::bibtex);

// As parseKnownText, for the file at `path` read whole, at most `maxSize`
// bytes. On failure also "cannot open refs.bib: No such file or
// directory" and "refs.bib is larger than 1G (--max-size)".
Result<KnownFile> readKnownFile(const std::string& path, std::uint64_t maxSize,
                                writers::OutputFormat texFormat = writers::OutputFormat::bibtex);

}  // namespace feedbib::known
