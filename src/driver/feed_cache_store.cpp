#include "feed_cache_store.hpp"

namespace feedbib {

namespace {

// The store keeps no larger body.
constexpr std::uint64_t largestKeptBody = std::uint64_t{64} << 20;

}  // namespace

std::optional<io::FeedCache::Kept> FeedCacheStore::find(std::string_view url) {
    std::optional<store::Store::KeptFeed> kept = store_.findFeed(url);
    if (!kept) return std::nullopt;
    return Kept{std::move(kept->etag), std::move(kept->lastModified), std::move(kept->body), std::move(kept->finalUrl)};
}

void FeedCacheStore::keep(std::string_view url, std::string_view finalUrl, std::string_view etag,
                          std::string_view lastModified, const io::ByteSource& body) {
    store::Store::KeptFeed feed;
    if (body.size() <= largestKeptBody) {
        Result<std::unique_ptr<io::ByteStream>> stream = body.open();
        if (!stream) return;
        feed.body.reserve(body.size());
        char buffer[65536];
        for (;;) {
            Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
            if (!n) return;
            if (*n == 0) break;
            feed.body.append(buffer, *n);
        }
        feed.etag = etag;
        feed.lastModified = lastModified;
        feed.finalUrl = finalUrl;
    }
    // Without validators, the store drops what it kept for the URL.
    store_.putFeed(url, feed);
}

}  // namespace feedbib
