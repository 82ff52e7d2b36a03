// The loader's cache of feeds kept in citation mode's store, for
// conditional requests. Internal to the driver; relies on the store and
// io folders.
#pragma once

#include "io/feed_cache.hpp"
#include "store/store.hpp"

namespace feedbib {

class FeedCacheStore final : public io::FeedCache {
public:
    explicit FeedCacheStore(store::Store& store) : store_(store) {}
    std::optional<Kept> find(std::string_view url) override;
    // A body the store would not keep (past its bound) drops what was kept
    // without being read into memory.
    void keep(std::string_view url, std::string_view finalUrl, std::string_view etag, std::string_view lastModified,
              const io::ByteSource& body) override;
    void drop(std::string_view url) override { store_.dropFeed(url); }

private:
    store::Store& store_;
};

}  // namespace feedbib
