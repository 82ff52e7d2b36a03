/*
 * Gives the run its store or null, and reports a store that cannot be opened and one that fails
 * later in the same words.
 */
#include "cache_store.hpp"

#include "store/cache_directory.hpp"
#include "message.hpp"

namespace feedbib {

namespace {

void warn(io::Output& err, const std::string& path, const std::string& why) {
    say(err, "the cache " + path + " is not used: " + why);
}

}  // namespace

std::unique_ptr<store::Store> openCacheStore(const CommandLine& line, io::Output& err) {
    if (line.noCache) return nullptr;
    std::string directory = line.cacheDirectory.empty() ? store::defaultCacheDirectory() : line.cacheDirectory;
    if (directory.empty()) return nullptr;
    Result<std::unique_ptr<store::Store>> opened = store::Store::open(directory);
    if (!opened) {
        // No Store exists to ask for its path, so the path is put together here: both "/tmp/c" and
        // "/tmp/c/" give "/tmp/c/feedbib.sqlite3".
        std::string path = directory;
        if (path.back() != '/') path += '/';
        warn(err, path + "feedbib.sqlite3", opened.message());
        return nullptr;
    }
    return std::move(opened).value();
}

void CacheWarning::check(const store::Store* store, io::Output& err) {
    // The flag is set only once a failure is told, so check can be called after every feed.
    if (written_ || store == nullptr || !store->failed()) return;
    written_ = true;
    warn(err, store->path(), store->failure());
}

}  // namespace feedbib
