#include "driver/feed_loop.hpp"

#include "convert/entries.hpp"
#include "convert/records.hpp"
#include "io/loader.hpp"
#include "io/url.hpp"
#include "xml/xml_document.hpp"

namespace feedbib {

namespace {

// Converts one feed; false when a failure was reported and the run ends.
bool convertFeed(const FeedArgument& feed, platform::Output& out) {
    Result<platform::Url> url = platform::parseUrl(feed.text);
    if (!url) {
        writeError(invalidUrlMessage(feed.text), out);
        return false;
    }
    Result<platform::ByteSource> bytes = platform::loadFeed(*url);
    if (!bytes) {
        writeDocumentFailure(url->text(), bytes.message(), out);
        return false;
    }
    const std::string& shownName = url->kind() == platform::Url::Kind::StandardInput ? url->text() : url->location();
    Result<std::unique_ptr<platform::XmlDocument>> document = platform::XmlDocument::open(std::move(*bytes), shownName);
    if (!document) {
        writeDocumentFailure(url->text(), document.message(), out);
        return false;
    }
    writeDocumentEntries(**document, feed.isPubMed, out);
    return true;
}

}  // namespace

int runFeeds(std::span<const FeedArgument> feeds, platform::Output& out) {
    try {
        for (const FeedArgument& feed : feeds)
            if (!convertFeed(feed, out)) return 1;
    } catch (const std::exception& exception) {
        writeError(caughtExceptionMessage(exception.what()), out);
        return 1;
    } catch (...) {
        writeError(caughtExceptionMessage("unknown exception"), out);
        return 1;
    }
    return 0;
}

}  // namespace feedbib
