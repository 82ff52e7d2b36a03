/*
 * Loads a single feed through a one-job FeedLoader that ends with the call.
 */
#include "io/loader.hpp"

#include "io/feed_loader.hpp"

namespace feedbib::platform {

Result<ByteSource> loadFeed(const Url& url) {
    FeedLoader loader({url}, 1);
    return loader.take(0);
}

}  // namespace feedbib::platform
