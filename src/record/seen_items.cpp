/*
 * Tells whether a citation was met before, keeping fingerprints of DOIs and URLs in two sets
 * instead of the texts. Adding and looking up bring a DOI to one form first, so that its different
 * spellings meet in one entry. Where a citation has a DOI, that alone decides; its URL counts only
 * without one.
 */
#include "record/seen_items.hpp"

#include "record/page_urls.hpp"
#include "record/text_scan.hpp"
#include "record/verbatim_text.hpp"

#include "text/case_folding.hpp"

namespace feedbib::record {

std::string comparableDoi(std::string_view doi) {
    if (doi.empty()) return {};  // most items have none
    std::string buffer;
    // The view points into either `doi` or `buffer`, so `buffer` must live until the folded copy
    // is made.
    std::string_view view = verbatimText(doi, buffer);
    for (std::string_view scheme : {"https://", "http://"}) {
        if (!startsWithIgnoringCase(view, scheme)) continue;
        for (std::string_view host : {"dx.doi.org/", "doi.org/", "www.doi.org/"}) {
            if (startsWithIgnoringCase(view.substr(scheme.size()), host)) {
                view.remove_prefix(scheme.size() + host.size());
                break;
            }
        }
        break;
    }
    for (std::string_view prefix : {"info:doi/", "doi:"})
        if (startsWithIgnoringCase(view, prefix)) view.remove_prefix(prefix.size());
    return text::foldedCase(view);
}

void SeenItems::addDoi(std::string_view doi) {
    std::string comparable = comparableDoi(doi);
    if (!comparable.empty()) dois_.insert(fingerprintOf(comparable));
}

void SeenItems::addUrl(std::string_view url) {
    // A file written before tracking parameters were dropped names its
    // items with them.
    // Without a query it has no parameters to drop.
    std::string untracked;
    // `untracked` is declared outside this block because `url` views it afterwards.
    if (url.find('?') != std::string_view::npos) {
        untracked = withoutTracking(url);
        url = untracked;
    }
    std::string buffer;
    std::string_view written = verbatimText(url, buffer);
    if (!written.empty()) urls_.insert(fingerprintOf(written));
}

bool SeenItems::isSeen(const Citation& citation) const {
    std::string doi = comparableDoi(citation.doi);
    // An unknown DOI answers false even when the URL is in the set.
    if (!doi.empty()) return dois_.contains(fingerprintOf(doi));
    std::string buffer;
    std::string_view url = verbatimText(citation.url, buffer);
    return !url.empty() && urls_.contains(fingerprintOf(url));
}

void SeenItems::record(const Citation& citation) {
    addDoi(citation.doi);
    addUrl(citation.url);
}

}  // namespace feedbib::record
