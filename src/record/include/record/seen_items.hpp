// The items already written, in this run or in a --known file, by their
// identifiers: the DOI, letter case ignored, and the URL of an item that
// has no DOI. An item seen gives no entry. Relies on the verbatim text
// and the page URLs of this folder (URLs are compared as written), on
// case folding and on the fingerprints of this folder, which the
// identifiers are kept as.
#pragma once

#include "record/citation.hpp"
#include "record/fingerprints.hpp"

#include <string>
#include <string_view>

namespace feedbib::record {

class SeenItems {
public:
    // Counts a DOI as seen. A DOI may be given bare ("10.1021/x") or as
    // "doi:", "https://doi.org/", "http://dx.doi.org/" and the like.
    void addDoi(std::string_view doi);
    // Counts a URL as seen.
    void addUrl(std::string_view url);

    // True when the citation's DOI was seen or, for a citation without a
    // DOI, when its URL was.
    bool isSeen(const Citation& citation) const;

    // Counts the citation's DOI and URL as seen.
    void record(const Citation& citation);

private:
    FingerprintSet dois_;  // of the DOIs bare, case-folded
    FingerprintSet urls_;  // of the URLs as written in an entry
};

// A DOI in the one form DOIs are compared in: bare, without blanks,
// case-folded ("https://doi.org/10.1021/JACS" gives "10.1021/jacs").
std::string comparableDoi(std::string_view doi);

}  // namespace feedbib::record
