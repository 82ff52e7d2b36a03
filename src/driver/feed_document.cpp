#include "feed_document.hpp"

namespace feedbib {

Result<std::unique_ptr<platform::XmlDocument>> openFeedDocument(const FeedLocation& location,
                                                                platform::FeedLoader& loader,
                                                                bool skipLeadingWhiteSpace) {
    const platform::Url& url = *location.url;
    Result<platform::ByteSource> bytes = loader.take(location.loadIndex);
    if (!bytes) return bytes.failure();
    if (skipLeadingWhiteSpace) {
        bytes = bytes->afterLeadingWhiteSpace();
        if (!bytes) return bytes.failure();
    }
    // Messages name standard input "-" and anything else by its URL.
    const std::string& shownName = url.kind() == platform::Url::Kind::StandardInput ? url.text() : url.location();
    return platform::XmlDocument::open(std::move(*bytes), shownName);
}

}  // namespace feedbib
