/*
 * Parses each argument into its own slot and copies each well-formed URL into a second list for
 * the loader; loadIndex ties the two together.
 */
#include "feed_locations.hpp"

namespace feedbib {

FeedLocations locateFeeds(std::span<const FeedArgument> feeds, bool stopAtFirstFailure) {
    FeedLocations locations;
    for (const FeedArgument& feed : feeds) {
        FeedLocation location;
        try {
            Result<io::Url> url = io::parseUrl(feed.text);
            if (url) {
                location.loadIndex = locations.loaded.size();
                locations.loaded.push_back(*url);
                location.url = std::move(*url);
            } else {
                location.failure = url.message();
            }
        } catch (...) {
            location.exception = std::current_exception();
        }
        // Taken before the location is moved away; a refused URL and an exception both leave url
        // empty, so both count.
        const bool failed = !location.url;
        locations.feeds.push_back(std::move(location));
        if (failed && stopAtFirstFailure) break;
    }
    return locations;
}

}  // namespace feedbib
