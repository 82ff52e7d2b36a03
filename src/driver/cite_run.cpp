#include "driver/cite_run.hpp"

#include "base/platform_error.hpp"
#include "cache_store.hpp"
#include "citation_queue.hpp"
#include "enrichment.hpp"
#include "feed_cache_store.hpp"
#include "record/citation_keys.hpp"
#include "entry_destination.hpp"
#include "formats/known_text.hpp"
#include "reading/feed_reader.hpp"
#include "record/seen_items.hpp"
#include "feed_document.hpp"
#include "feed_locations.hpp"
#include "io/feed_loader.hpp"
#include "load_settings.hpp"
#include "io/url.hpp"
#include "text/text.hpp"
#include "xml/xml_document.hpp"

#include <cstdlib>
#include <optional>
#include <string>

namespace feedbib {

namespace {

// A text made fit for one line of standard error: valid UTF-8, its line
// breaks and tabs made blanks.
std::string oneLine(std::string_view text) {
    std::string line = text::toValidUtf8(text);
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return line;
}

// What the run has written or was told of: the keys taken, the items
// seen as the feeds give them, and, with enrichment, as they were written
// once completed.
struct Bibliography {
    record::CitationKeys keys;
    record::SeenItems seen;
    record::SeenItems written;
};

// On success, nothing: the entries of the feed are written. On failure,
// why the feed could not be read, in the words of the default mode's
// messages.
Status readFeed(const FeedLocation& location, io::FeedLoader& loader, Bibliography& bibliography,
                CitationQueue& queue) {
    if (location.exception) std::rethrow_exception(location.exception);
    if (!location.url) return Status::failure(location.failure);
    // Some feeds start with a line break before their XML declaration.
    Result<std::unique_ptr<xml::XmlDocument>> document = openFeedDocument(location, loader, true);
    if (!document) {
        loader.noteRead(location.loadIndex, false);
        return document.status();
    }
    Status read = reading::readCitations(**document, [&](record::Citation citation) {
        if (bibliography.seen.isSeen(citation)) return;
        bibliography.seen.record(citation);
        queue.add(std::move(citation));
    });
    // Only a body read whole is kept for the next run.
    loader.noteRead(location.loadIndex, read.ok());
    return read;
}

}  // namespace

int runCitations(const CommandLine& line, io::Output& out, io::Output& err, ProgressLine* progress) {
    Bibliography bibliography;
    auto takeKnown = [&bibliography](const known::KnownFile& known) {
        for (const std::string& key : known.keys) bibliography.keys.take(key);
        for (const std::string& doi : known.dois) bibliography.seen.addDoi(doi);
        for (const std::string& url : known.urls) bibliography.seen.addUrl(url);
        for (const std::string& doi : known.dois) bibliography.written.addDoi(doi);
        for (const std::string& url : known.urls) bibliography.written.addUrl(url);
    };
    for (const std::string& file : line.knownFiles) {
        Result<formats::FileContent> known = formats::readKnownFile(file, line.maxSize);
        if (!known) {
            err.write("feedbib: " + oneLine(known.message()) + "\n");
            return 2;
        }
        takeKnown(known->entries);
    }
    std::string mailto = line.mailto;
    if (const char* fromEnvironment = std::getenv("FEEDBIB_MAILTO"); line.enrich && mailto.empty() && fromEnvironment) {
        mailto = fromEnvironment;
        if (!mailto.empty() && !isMailAddress(mailto)) {
            err.write("feedbib: FEEDBIB_MAILTO needs an e-mail address, not '" + oneLine(mailto) + "' (see --help)\n");
            return 2;
        }
    }

    // Feeds kept from earlier runs are asked for only if they changed.
    std::unique_ptr<store::Store> store = openCacheStore(line, err);
    CacheWarning cacheWarning;
    std::optional<FeedCacheStore> feedCache;
    if (store) feedCache.emplace(*store);
    io::LoadSettings settings = loadSettingsOf(line);
    settings.cache = feedCache ? &*feedCache : nullptr;

    // Where the entries go: standard output, or a file put in place at the
    // end; an --update file's entries are known too.
    EntryDestination::OpenFailure openFailure;
    std::unique_ptr<EntryDestination> entries = EntryDestination::open(line, out, takeKnown, openFailure);
    if (!entries) {
        if (!openFailure.message.empty()) err.write("feedbib: " + oneLine(openFailure.message) + "\n");
        return openFailure.status;
    }
    // A failed output ends the run. A reader that has gone wants no more,
    // and no word of it, as from any filter; a full disk is told.
    auto outputFailed = [&](const std::string& why) {
        if (!entries->readerGone()) err.write("feedbib: " + oneLine(why) + "\n");
        return 1;
    };
    bool anyFailed = false;
    // With --enrich, entries wait in the queue for their records.
    std::optional<Enrichment> enrichment;
    if (line.enrich) {
        try {
            enrichment.emplace(line, mailto, store.get(), cacheWarning, err);
        } catch (const std::exception& exception) {
            err.write("feedbib: " + oneLine(exception.what()) + "\n");
            return 1;
        }
    }
    CitationQueue queue(enrichment ? &*enrichment : nullptr, [&](record::Citation citation) {
        if (enrichment) {
            if (bibliography.written.isSeen(citation)) return false;
            bibliography.written.record(citation);
        }
        entries->write(citation, bibliography.keys.assign(citation));
        return true;
    });
    // Every feed is loaded, a few at a time, and read in its turn.
    FeedLocations locations = locateFeeds(line.feeds, false);
    std::optional<io::FeedLoader> loader;
    try {
        loader.emplace(std::move(locations.loaded), settings);
    } catch (const std::exception& exception) {
        // Without a loader (no descriptor or thread left) no feed can be read.
        err.write("feedbib: " + oneLine(exception.what()) + "\n");
        anyFailed = true;
    }
    std::unique_ptr<ProgressLine::Watch> watch;
    if (progress != nullptr && loader) watch = progress->watchBytes([&loader] { return loader->bytesLoaded(); });
    for (std::size_t i = 0; loader && i < line.feeds.size(); ++i) {
        const FeedArgument& feed = line.feeds[i];
        std::string why;
        try {
            Status read = readFeed(locations.feeds[i], *loader, bibliography, queue);
            if (progress != nullptr) progress->feedDone(!read.ok());
            cacheWarning.check(store.get(), err);
            if (read.ok()) continue;
            why = read.message();
        } catch (const std::exception& exception) {
            if (progress != nullptr) progress->feedDone(true);
            if (entries->failed()) return outputFailed(exception.what());
            why = exception.what();
        }
        err.write("feedbib: " + oneLine(feed.text) + ": " + oneLine(why) + "\n");
        anyFailed = true;
    }
    try {
        queue.finish();
    } catch (const std::exception& exception) {
        if (entries->failed()) return outputFailed(exception.what());
        throw;
    }
    watch.reset();   // the count of bytes asks the loader
    loader.reset();  // no transfer uses the store after this
    cacheWarning.check(store.get(), err);
    if (enrichment)
        if (std::string summary = enrichment->summary(); !summary.empty()) err.write(summary);
    try {
        Status finished = entries->finish();
        if (!finished.ok()) return outputFailed(finished.message());
    } catch (const std::exception& exception) {
        return outputFailed(exception.what());
    }
    return anyFailed ? 1 : 0;
}

}  // namespace feedbib
