/*
 * Decides whether a citation has been met before, by its DOI and its page URL. Both are first
 * brought to a comparable form, then kept as fingerprints in three sets: DOIs, pages of items that
 * have a DOI, and pages of items without one. Checking and recording share these forms, so
 * different spellings of one identifier meet in the same entry.
 */
#include "record/seen_items.hpp"

#include "record/page_urls.hpp"
#include "record/text_scan.hpp"
#include "record/verbatim_text.hpp"

#include "text/case_folding.hpp"

#include <optional>

namespace feedbib::record {

std::string comparableDoi(std::string_view doi) {
    if (doi.empty()) return {};  // most items have none
    std::string buffer;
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

namespace {

// The fingerprint of a page URL in its comparable form; nothing for none.
std::optional<Fingerprint> pageFingerprint(std::string_view url) {
    std::string written, compared;
    std::string_view page = comparableUrl(pageUrl(url, written), compared);
    if (page.empty()) return std::nullopt;
    return fingerprintOf(page);
}

}  // namespace

// Joins the pages of items with a DOI, so it matches only citations that have none.
void SeenItems::addUrl(std::string_view url) {
    if (std::optional<Fingerprint> page = pageFingerprint(url)) urls_.insert(*page);
}

void SeenItems::addUrlWithoutDoi(std::string_view url) { count({}, pageFingerprint(url), url); }

namespace {

// A citation's identifiers in the forms they are kept in.
struct Identifiers {
    std::string doi;
    std::optional<Fingerprint> page;
};

Identifiers identifiersOf(const Citation& citation) { return {comparableDoi(citation.doi), pageFingerprint(citation.url)}; }

}  // namespace

// Two different DOIs on one page stay two items: a page recorded with a DOI counts only against a
// citation without one, while a page recorded without a DOI counts against both.
bool SeenItems::seen(const std::string& doi, const std::optional<Fingerprint>& page) const {
    if (!doi.empty() && dois_.contains(fingerprintOf(doi))) return true;
    if (!page) return false;
    return urlsWithoutDoi_.contains(*page) || (doi.empty() && urls_.contains(*page));
}

void SeenItems::count(const std::string& doi, const std::optional<Fingerprint>& page, std::string_view url) {
    if (doi.empty()) {
        if (page) urlsWithoutDoi_.insert(*page);
        // An item whose URL is its DOI's (https://doi.org/10...) names the DOI.
        if (url.find("doi.org/") == std::string_view::npos) return;
        std::string named = comparableDoi(url);
        // Rejects URLs that merely contain "doi.org/" further in, since these still start with
        // their scheme, and a bare "10.".
        if (named.size() > 3 && named.compare(0, 3, "10.") == 0) dois_.insert(fingerprintOf(named));
        return;
    }
    dois_.insert(fingerprintOf(doi));
    if (page) urls_.insert(*page);
}

bool SeenItems::isSeen(const Citation& citation) const {
    Identifiers ids = identifiersOf(citation);
    return seen(ids.doi, ids.page);
}

void SeenItems::record(const Citation& citation) {
    Identifiers ids = identifiersOf(citation);
    count(ids.doi, ids.page, citation.url);
}

bool SeenItems::recordNew(const Citation& citation) {
    Identifiers ids = identifiersOf(citation);
    // Must come before counting, or the citation would find its own entries.
    if (seen(ids.doi, ids.page)) return false;
    count(ids.doi, ids.page, citation.url);
    return true;
}

}  // namespace feedbib::record
