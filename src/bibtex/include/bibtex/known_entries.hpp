// The entries of a .bib file the user already has (--known FILE, --update
// FILE): the keys they take and the DOIs and URLs they hold, read the way
// bibtex reads a database, by a reader of this folder's own. Text outside
// entries is a comment; an entry bibtex would skip with a warning is read
// as far as it can be (its key still taken) and told in one warning line;
// only a file that cannot be read at all is a failure. The file is UTF-8,
// or Latin-1 read as such. Relies on the io folder to read the file and on
// the UTF-8 operations of the text folder.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::bibtex {

// What the regular entries of a file hold (@string, @preamble and
// @comment entries give nothing), each in the order of the file and in
// UTF-8: every entry's key, its `doi` field and its `url` field, with
// macros expanded, pieces pasted and white space collapsed as BibTeX reads
// them; empty values are left out.
struct KnownEntries {
    std::vector<std::string> keys;
    std::vector<std::string> dois;
    std::vector<std::string> urls;
    // The URLs of the entries that hold no DOI (each also in `urls`): an
    // item is known by one of them even when it has a DOI, where the URL
    // of an entry that has a DOI of its own names an item only if it has
    // none.
    std::vector<std::string> urlsWithoutDoi;
    // How many entries are written for biblatex (a type or field only it
    // has: online, journaltitle, date, eprinttype, eprintclass), how many
    // for BibTeX (journal, year, archiveprefix, primaryclass); an entry
    // may count for both, or for neither.
    std::size_t biblatexEntries = 0;
    std::size_t bibtexEntries = 0;
    // One line for each thing read otherwise than a well-formed file
    // would be, naming the file and the line of the entry, fit to show:
    // "refs.bib:12: entry without fields, read as key c"; past 19 of
    // them, one more line counts the rest ("refs.bib: 40 more warnings
    // like these").
    std::vector<std::string> warnings;
    // The file is not UTF-8 and was read as Latin-1: bytes added to it
    // must be Latin-1 too.
    bool latin1 = false;
};

// On success, what the file's entries hold; an empty file, or one of only
// comments, holds none. On failure, why the file cannot be read at all,
// naming it as `path` and the line where that is known: text that looks
// like entries of which none can be read ("refs.bib:1: no entry can be
// read: \"@a\" is followed by neither \"{\" nor \"(\""), an entry whose braces
// are still open at the end of the file, a NUL byte, text that is neither
// UTF-8 nor Latin-1; also "cannot open refs.bib: No such file or
// directory", and "refs.bib is larger than 1G (--max-size)" for a file of
// more than `maxSize` bytes.
Result<KnownEntries> readKnownEntries(const std::string& path, std::uint64_t maxSize = UINT64_MAX);

// As readKnownEntries, for BibTeX text held in memory; `shownName` names
// it in messages.
Result<KnownEntries> parseKnownEntries(std::string_view text, std::string_view shownName);

}  // namespace feedbib::bibtex
