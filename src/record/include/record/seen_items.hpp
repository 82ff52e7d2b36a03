// The items already written, in this run or in a --known file, by their
// identifiers: the DOI, letter case ignored, and the URL of the page
// (pageUrl's form: as written, without tracking parameters). An item is
// seen when its DOI is, or when its URL is that of an entry without a DOI
// (a hand-made entry of the page alone); the URL of an entry that has a
// DOI of its own names only items without one, so that items that share a
// page (a table of contents) but not a DOI stay apart. An item seen gives
// no entry. Relies on the page URLs of this folder, on case folding and on
// the fingerprints of this folder, which the identifiers are kept as.
#pragma once

#include "record/citation.hpp"
#include "record/fingerprints.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::record {

class SeenItems {
public:
    // Counts a DOI as seen. A DOI may be given bare ("10.1021/x") or as
    // "doi:", "https://doi.org/", "http://dx.doi.org/" and the like.
    void addDoi(std::string_view doi);
    // Counts the URL of an entry that has a DOI as seen, for items
    // without a DOI.
    void addUrl(std::string_view url);
    // Counts the URL of an entry without a DOI as seen, for every item.
    void addUrlWithoutDoi(std::string_view url);

    // True when the citation's DOI was seen, or its URL for every item, or
    // (for a citation without a DOI) its URL at all.
    bool isSeen(const Citation& citation) const;

    // Counts the citation's DOI and URL as seen.
    void record(const Citation& citation);

    // As isSeen then record, with the identifiers found once: false when
    // the citation was seen (nothing is counted), true when it is counted
    // now.
    bool recordNew(const Citation& citation);

private:
    bool seen(const std::string& doi, const std::optional<Fingerprint>& page) const;
    // Counts a DOI (comparable, or empty) and a page; without a DOI, one
    // that `url` names as a DOI's address too.
    void count(const std::string& doi, const std::optional<Fingerprint>& page, std::string_view url);

    FingerprintSet dois_;            // of the DOIs bare, case-folded
    FingerprintSet urls_;            // of entries' URLs (pageUrl's form) beside a DOI
    FingerprintSet urlsWithoutDoi_;  // of entries' URLs without a DOI
};

// A DOI in the one form DOIs are compared in: bare, without blanks,
// case-folded ("https://doi.org/10.1021/JACS" gives "10.1021/jacs").
std::string comparableDoi(std::string_view doi);

}  // namespace feedbib::record
