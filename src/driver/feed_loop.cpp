/*
 * Converts feeds one after another in argument order and stops at the first that fails. runFeeds
 * locates the arguments, hands their URLs to one loader shared by the whole run, then lets
 * convertFeed take each feed's turn. An exception from any of these steps ends in runFeeds as an
 * error record and a failed status.
 */
#include "driver/feed_loop.hpp"

#include "convert/entries.hpp"
#include "convert/records.hpp"
#include "feed_document.hpp"
#include "feed_locations.hpp"
#include "io/feed_loader.hpp"
#include "io/url.hpp"
#include "xml/xml_document.hpp"

#include <exception>

namespace feedbib {

namespace {

// Converts one feed in its turn; false when a failure was reported and the
// run ends.
bool convertFeed(const FeedArgument& feed, const FeedLocation& location, io::FeedLoader& loader,
                 io::Output& out) {
    // Tested before the URL, since an argument whose parsing raised has no url either and would be
    // reported as malformed. Rethrown here, it follows the entries of earlier feeds.
    if (location.exception) std::rethrow_exception(location.exception);
    if (!location.url) {
        writeError(invalidUrlMessage(feed.text), out);
        return false;
    }
    Result<std::unique_ptr<xml::XmlDocument>> document = openFeedDocument(location, loader, false);
    if (!document) {
        writeDocumentFailure(location.url->text(), document.message(), out);
        return false;
    }
    writeDocumentEntries(**document, feed.isPubMed, out);
    return true;
}

}  // namespace

ExitStatus runFeeds(std::span<const FeedArgument> feeds, io::Output& out, const io::LoadSettings& settings,
             ProgressLine* progress) {
    try {
        // Only the feeds before the first bad argument are loaded: the run
        // ends there.
        FeedLocations locations = locateFeeds(feeds, true);
        io::FeedLoader loader(std::move(locations.loaded), settings);
        // Declared after the loader so that it is destroyed first, on a return or an exception:
        // its callback reads the loader.
        std::unique_ptr<ProgressLine::Watch> watch;
        if (progress != nullptr) watch = progress->watchBytes([&loader] { return loader.bytesLoaded(); });
        // Bounded by the locations, which are fewer than the feeds when an earlier argument is
        // bad.
        for (std::size_t i = 0; i < locations.feeds.size(); ++i) {
            const bool converted = convertFeed(feeds[i], locations.feeds[i], loader, out);
            if (progress != nullptr) progress->feedDone(!converted);
            if (!converted) return ExitStatus::failed;
        }
    } catch (const std::exception& exception) {
        writeError(caughtExceptionMessage(exception.what()), out);
        return ExitStatus::failed;
    } catch (...) {
        writeError(caughtExceptionMessage("unknown exception"), out);
        return ExitStatus::failed;
    }
    return ExitStatus::success;
}

}  // namespace feedbib
