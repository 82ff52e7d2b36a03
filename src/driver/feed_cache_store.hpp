// The loader's cache of feeds kept in citation mode's store, for
// conditional requests. Internal to the driver; relies on the store and
// io folders.
#pragma once

#include "io/feed_cache.hpp"
#include "store/store.hpp"

#include <mutex>
#include <string>
#include <unordered_map>

namespace feedbib {

class FeedCacheStore final : public io::FeedCache {
public:
    explicit FeedCacheStore(store::Store& store) : store_(store) {}
    std::optional<Kept> find(std::string_view url) override;
    // A body the store would not keep (past its bound) drops what was kept
    // without being read into memory.
    void keep(std::string_view url, std::string_view finalUrl, std::string_view etag, std::string_view lastModified,
              const io::ByteSource& body) override;
    void drop(std::string_view url) override;

    // True when the feed at the URL was found kept and has not come with
    // another body since (a 304 answer, or the same bytes again).
    bool unchanged(std::string_view url) const;

private:
    store::Store& store_;
    // For the run's report: the URLs found kept, with a hash of the body
    // kept, and whether a body unlike it came; the loader's thread writes.
    struct Seen {
        std::size_t body = 0;
        bool changed = false;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Seen> found_;
};

}  // namespace feedbib
