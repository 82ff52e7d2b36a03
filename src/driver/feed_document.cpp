/*
 * Takes a feed's bytes from the loader, passes over leading white space if asked, and opens the
 * rest as XML; the first step to fail ends the work with its own failure.
 */
#include "feed_document.hpp"

namespace feedbib {

Result<std::unique_ptr<xml::XmlDocument>> openFeedDocument(const FeedLocation& location,
                                                                io::FeedLoader& loader,
                                                                bool skipLeadingWhiteSpace) {
    const io::Url& url = *location.url;
    Result<io::ByteSource> bytes = loader.take(location.loadIndex);
    if (!bytes) return bytes.failure();
    if (skipLeadingWhiteSpace) {
        // Skipping can fail in its own right, so the result is checked again.
        bytes = bytes->afterLeadingWhiteSpace();
        if (!bytes) return bytes.failure();
    }
    // Messages name standard input "-" and anything else by its URL.
    const std::string& shownName = url.kind() == io::Url::Kind::StandardInput ? url.text() : url.location();
    return xml::XmlDocument::open(std::move(*bytes), shownName);
}

}  // namespace feedbib
