/*
 * Passes the loader's cache calls on to the store and, beside them, notes for each URL found there
 * a hash of its body and whether it has changed since. find makes the note, keep and drop update
 * it, and unchanged reads it. The mutex guards that map alone; the store is called outside it.
 */
#include "feed_cache_store.hpp"

namespace feedbib {

namespace {

// The store keeps no larger body.
constexpr std::uint64_t largestKeptBody = std::uint64_t{64} << 20;

}  // namespace

std::optional<io::FeedCache::Kept> FeedCacheStore::find(std::string_view url) {
    std::optional<store::Store::KeptFeed> kept = store_.findFeed(url);
    if (!kept) return std::nullopt;
    {
        std::lock_guard lock(mutex_);
        // try_emplace leaves an earlier note alone, so a repeated find cannot clear `changed`. The
        // hash must be taken before the return below moves the body out.
        found_.try_emplace(std::string(url), Seen{std::hash<std::string>()(kept->body), false});
    }
    return Kept{std::move(kept->etag), std::move(kept->lastModified), std::move(kept->body), std::move(kept->finalUrl)};
}

void FeedCacheStore::keep(std::string_view url, std::string_view finalUrl, std::string_view etag,
                          std::string_view lastModified, const io::ByteSource& body) {
    store::Store::KeptFeed feed;
    // A body of exactly 67108864 bytes is still read; one byte more leaves `feed` empty, which
    // counts as changed below.
    if (body.size() <= largestKeptBody) {
        Result<std::unique_ptr<io::ByteStream>> stream = body.open();
        if (!stream) return;
        feed.body.reserve(body.size());
        char buffer[65536];
        for (;;) {
            Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
            // A failed read leaves both the store and the note as they were, so no partial body is
            // kept.
            if (!n) return;
            if (*n == 0) break;
            feed.body.append(buffer, *n);
        }
        feed.etag = etag;
        feed.lastModified = lastModified;
        feed.finalUrl = finalUrl;
    }
    {
        std::lock_guard lock(mutex_);
        if (auto seen = found_.find(std::string(url)); seen != found_.end())
            seen->second.changed = seen->second.changed || feed.body.empty() ||
                                   std::hash<std::string>()(feed.body) != seen->second.body;
    }
    // Without validators, the store drops what it kept for the URL.
    store_.putFeed(url, feed);
}

void FeedCacheStore::drop(std::string_view url) {
    {
        std::lock_guard lock(mutex_);
        if (auto seen = found_.find(std::string(url)); seen != found_.end()) seen->second.changed = true;
    }
    store_.dropFeed(url);
}

bool FeedCacheStore::unchanged(std::string_view url) const {
    std::lock_guard lock(mutex_);
    auto seen = found_.find(std::string(url));
    return seen != found_.end() && !seen->second.changed;
}

}  // namespace feedbib
