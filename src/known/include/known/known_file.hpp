// What a bibliography file the user already has (--known FILE, --update
// FILE) gives, whatever its format: the keys its entries take and the
// DOIs and URLs they hold. Each format's reading gives it (this folder's
// CSL JSON and RIS readers, the bibtex folder for the TeX formats); the
// format table (formats/) tells which reading a file takes. Relies only on
// the standard library.
#pragma once

#include <string>
#include <vector>

namespace feedbib::known {

struct KnownFile {
    std::vector<std::string> keys;  // in the order of the file
    std::vector<std::string> dois;  // as the file writes them
    std::vector<std::string> urls;
    // The URLs of the entries that hold no DOI (each also in `urls`): an
    // item with a DOI is known by one of these too.
    std::vector<std::string> urlsWithoutDoi;
    // What was read otherwise than a well-formed file would be, one line
    // each, naming the file and the line ("refs.bib:12: entry without
    // fields, read as key c"); the file was read all the same.
    std::vector<std::string> warnings;
    // The file is not UTF-8 and was read as Latin-1 (a .bib file can be):
    // what is added to it must be Latin-1 too.
    bool latin1 = false;
};

}  // namespace feedbib::known
