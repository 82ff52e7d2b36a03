#include "record/seen_items.hpp"

#include "record/page_urls.hpp"
#include "record/text_scan.hpp"
#include "record/verbatim_text.hpp"

#include "text/case_folding.hpp"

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

void SeenItems::addUrl(std::string_view url) {
    std::string buffer;
    std::string_view page = pageUrl(url, buffer);
    if (!page.empty()) urls_.insert(fingerprintOf(page));
}

void SeenItems::addUrlWithoutDoi(std::string_view url) {
    std::string buffer;
    std::string_view page = pageUrl(url, buffer);
    if (!page.empty()) urlsWithoutDoi_.insert(fingerprintOf(page));
}

bool SeenItems::isSeen(const Citation& citation) const {
    std::string doi = comparableDoi(citation.doi);
    if (!doi.empty() && dois_.contains(fingerprintOf(doi))) return true;
    std::string buffer;
    std::string_view url = pageUrl(citation.url, buffer);
    if (url.empty()) return false;
    Fingerprint page = fingerprintOf(url);
    return urlsWithoutDoi_.contains(page) || (doi.empty() && urls_.contains(page));
}

void SeenItems::record(const Citation& citation) {
    std::string doi = comparableDoi(citation.doi);
    if (doi.empty()) return addUrlWithoutDoi(citation.url);
    dois_.insert(fingerprintOf(doi));
    addUrl(citation.url);
}

}  // namespace feedbib::record
