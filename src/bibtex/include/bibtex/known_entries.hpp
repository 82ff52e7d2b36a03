// The entries of a .bib file the user already has (--known FILE), read
// with btparse, the BibTeX parser under Text::BibTeX and biber: the keys
// they take and the DOIs and URLs they hold. Nothing of btparse is visible
// here. btparse keeps its state in globals, may end the process on input
// it cannot handle (a stack overflow, a failed assertion) and prints its
// messages on standard error; so every file is parsed in a child process
// of its own, whose standard error is captured: a crash ends the child
// only, no state is left over from one file to the next, and no message
// reaches the user except as the failure's message. Relies on fork(2), a
// pipe and a memory file, and on the io folder to read the file.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::bibtex {

// What the regular entries of a file hold (@string, @preamble and
// @comment entries give nothing), each in the order of the file: every
// entry's key, its `doi` field and its `url` field, with macros expanded,
// pieces pasted and white space collapsed as BibTeX reads them.
struct KnownEntries {
    std::vector<std::string> keys;
    std::vector<std::string> dois;
    std::vector<std::string> urls;
    // How many entries are written for biblatex (a type or field only it
    // has: online, journaltitle, date, eprinttype, eprintclass), how many
    // for BibTeX (journal, year, archiveprefix, primaryclass); an entry
    // may count for both, or for neither.
    std::size_t biblatexEntries = 0;
    std::size_t bibtexEntries = 0;
};

// On success, what the file's entries hold; an empty file holds none. On
// failure, why the file cannot be used, naming it as `path` and, for text
// that does not parse, the line: "refs.bib:12: syntax error: found ...",
// "cannot open refs.bib: No such file or directory", "refs.bib is larger
// than 1G (--max-size)" for a file of more than `maxSize` bytes.
Result<KnownEntries> readKnownEntries(const std::string& path, std::uint64_t maxSize = UINT64_MAX);

// As readKnownEntries, for BibTeX text held in memory; `shownName` names
// it in messages.
Result<KnownEntries> parseKnownEntries(std::string_view text, std::string_view shownName);

}  // namespace feedbib::bibtex
