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
};

}  // namespace feedbib::known
