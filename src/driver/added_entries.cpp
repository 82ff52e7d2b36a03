#include "added_entries.hpp"

#include "record/page_urls.hpp"

#include <filesystem>
#include <system_error>
#include <unordered_set>

namespace feedbib {

namespace {

// The file's name for the store: absolute, with the links of its folder
// resolved, whether or not the file is there yet.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    return error ? std::filesystem::absolute(path, error).lexically_normal().string() : resolved.string();
}

// A page URL as pages are compared.
std::string comparablePage(std::string_view url) {
    std::string written, compared;
    return std::string(record::comparableUrl(record::pageUrl(url, written), compared));
}

store::Store::AddedEntry identifiersOf(const record::Citation& citation) {
    return {record::comparableDoi(citation.doi), record::pageUrl(citation.url)};
}

}  // namespace

AddedEntries::AddedEntries(store::Store& store, const std::string& path, bool exists, const known::KnownFile& file,
                           bool readd)
    : store_(&store), file_(absolutePath(path)) {
    if (!exists || (file.keys.empty() && file.dois.empty() && file.urls.empty())) {
        // A file made anew (or emptied of every entry) owes nothing to
        // the one of the same name before it.
        store_->forgetAddedEntries(file_);
        return;
    }
    if (readd) return;
    std::unordered_set<std::string> dois, urls;
    for (const std::string& doi : file.dois) dois.insert(record::comparableDoi(doi));
    for (const std::string& url : file.urls) urls.insert(comparablePage(url));
    for (const store::Store::AddedEntry& entry : store_->addedEntries(file_)) {
        // An entry is in the file by its DOI, or by its URL when it has none.
        const bool present = entry.doi.empty() ? urls.contains(comparablePage(entry.url)) : dois.contains(entry.doi);
        if (present) continue;
        anyDeleted_ = true;
        if (!entry.doi.empty()) {
            deleted_.addDoi(entry.doi);
            if (!entry.url.empty()) deleted_.addUrl(entry.url);
        } else if (!entry.url.empty()) {
            deleted_.addUrlWithoutDoi(entry.url);
        }
    }
}

bool AddedEntries::deletedByUser(const record::Citation& citation) {
    if (!anyDeleted_ || !deleted_.isSeen(citation)) return false;
    ++deletedNotAdded_;
    return true;
}

void AddedEntries::written(const record::Citation& citation) {
    if (store_ == nullptr) return;
    store::Store::AddedEntry entry = identifiersOf(citation);
    if (!entry.doi.empty() || !entry.url.empty()) written_.push_back(std::move(entry));
}

void AddedEntries::remember() {
    if (store_ != nullptr) store_->putAddedEntries(file_, written_);
    written_.clear();
}

}  // namespace feedbib
