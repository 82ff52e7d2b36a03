#include "driver/feed_loop.hpp"

#include "convert/entries.hpp"
#include "convert/records.hpp"
#include "io/feed_loader.hpp"
#include "io/url.hpp"
#include "xml/xml_document.hpp"

#include <exception>

namespace feedbib {

namespace {

// The arguments up to the first that is not a well-formed URL: their
// locations, and how the argument after them fails, if one does.
struct ParsedFeeds {
    std::vector<platform::Url> urls;
    bool invalidUrl = false;
    std::exception_ptr exception;  // raised while parsing, to be reported in its turn
};

ParsedFeeds parseFeeds(std::span<const FeedArgument> feeds) {
    ParsedFeeds parsed;
    for (const FeedArgument& feed : feeds) {
        try {
            Result<platform::Url> url = platform::parseUrl(feed.text);
            if (!url) {
                parsed.invalidUrl = true;
                break;
            }
            parsed.urls.push_back(std::move(*url));
        } catch (...) {
            parsed.exception = std::current_exception();
            break;
        }
    }
    return parsed;
}

// Converts one loaded feed; false when a failure was reported and the run
// ends.
bool convertFeed(const platform::Url& url, Result<platform::ByteSource> bytes, bool isPubMed, platform::Output& out) {
    if (!bytes) {
        writeDocumentFailure(url.text(), bytes.message(), out);
        return false;
    }
    const std::string& shownName = url.kind() == platform::Url::Kind::StandardInput ? url.text() : url.location();
    Result<std::unique_ptr<platform::XmlDocument>> document = platform::XmlDocument::open(std::move(*bytes), shownName);
    if (!document) {
        writeDocumentFailure(url.text(), document.message(), out);
        return false;
    }
    writeDocumentEntries(**document, isPubMed, out);
    return true;
}

}  // namespace

int runFeeds(std::span<const FeedArgument> feeds, platform::Output& out, int jobs) {
    try {
        // Only the feeds before the first bad argument can be converted:
        // the run ends there.
        ParsedFeeds parsed = parseFeeds(feeds);
        const std::size_t count = parsed.urls.size();
        platform::FeedLoader loader(parsed.urls, jobs);
        for (std::size_t i = 0; i < count; ++i)
            if (!convertFeed(parsed.urls[i], loader.take(i), feeds[i].isPubMed, out)) return 1;
        if (parsed.exception) std::rethrow_exception(parsed.exception);
        if (parsed.invalidUrl) {
            writeError(invalidUrlMessage(feeds[count].text), out);
            return 1;
        }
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
