#include "driver/cite_run.hpp"

#include "added_entries.hpp"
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
#include "message.hpp"
#include "run_report.hpp"
#include "io/url.hpp"
#include "text/text.hpp"
#include "writers/latex_text.hpp"
#include "xml/xml_document.hpp"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <optional>
#include <set>
#include <string>

namespace feedbib {

namespace {

// Why a feed failed, as citation mode says it: a cut-off document says
// that it ended early, at the place the parser gives, where the parser's
// own words may speak of extra content.
std::string whyFeedFailed(const Status& read) {
    if (read.kind() != FailureKind::endedEarly) return read.message();
    const std::string& message = read.message();
    std::string place;
    if (message.rfind("line ", 0) == 0)
        if (std::size_t colon = message.find(": "); colon != std::string::npos) place = message.substr(0, colon) + ": ";
    return place + "the document ended early (premature end of data), before its elements were closed";
}

// What is said of a sign left out of an entry: "the sign ♀ (U+2640) has
// no LaTeX form and is left out".
std::string leftOutSignMessage(char32_t sign) {
    std::string shown;
    text::appendUtf8(shown, sign);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(sign));
    return "the sign " + shown + " (" + code + ") has no LaTeX form and is left out";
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
                AddedEntries& added, CitationQueue& queue) {
    if (location.exception) std::rethrow_exception(location.exception);
    if (!location.url) return Status::failure(location.failure);
    // Some feeds start with a line break before their XML declaration.
    Result<std::unique_ptr<xml::XmlDocument>> document = openFeedDocument(location, loader, true);
    if (!document) {
        loader.noteRead(location.loadIndex, false);
        return document.status();
    }
    Status read = reading::readCitations(**document, [&](record::Citation citation) {
        if (!bibliography.seen.recordNew(citation)) return;
        if (added.deletedByUser(citation)) return;
        queue.add(std::move(citation));
    });
    // Only a body read whole is kept for the next run.
    loader.noteRead(location.loadIndex, read.ok());
    return read;
}

}  // namespace

ExitStatus runCitations(const CommandLine& line, io::Output& out, io::Output& err, ProgressLine* progress) {
    Bibliography bibliography{record::CitationKeys(line.keys)};
    RunReport report;
    // A known file read with warnings is used all the same; each is told.
    auto takeKnown = [&bibliography, &err, &report](const known::KnownFile& known) {
        report.known += known.keys.size();
        for (const std::string& warning : known.warnings) say(err, warning);
        for (const std::string& key : known.keys) bibliography.keys.take(key);
        for (record::SeenItems* items : {&bibliography.seen, &bibliography.written}) {
            for (const std::string& doi : known.dois) items->addDoi(doi);
            for (const std::string& url : known.urls) items->addUrl(url);
            for (const std::string& url : known.urlsWithoutDoi) items->addUrlWithoutDoi(url);
        }
    };
    for (const std::string& file : line.knownFiles) {
        Result<formats::FileContent> known = formats::readKnownFile(file, line.maxSize);
        if (!known) {
            sayAbout(err, file, known.message());
            return ExitStatus::usage;
        }
        takeKnown(known->entries);
    }
    std::string mailto = line.mailto;
    if (const char* fromEnvironment = std::getenv("FEEDBIB_MAILTO"); line.enrich && mailto.empty() && fromEnvironment) {
        mailto = fromEnvironment;
        if (!mailto.empty() && !isMailAddress(mailto)) {
            sayUsage(err, "FEEDBIB_MAILTO needs an e-mail address, not '" + mailto + "'");
            return ExitStatus::usage;
        }
    }

    // Where the entries go: standard output, or a file put in place at the
    // end; an --update file's entries are known too. It is opened first, so
    // that a file that cannot be written stops the run at once. A failure
    // of a file named on the command line names it first.
    const std::string& path = line.updateFile.empty() ? line.outputFile : line.updateFile;
    auto sayOfOutput = [&](const std::string& why) {
        if (path.empty())
            say(err, why);
        else
            sayAbout(err, path, why);
    };
    // What feedbib added to an --update file before, and the user deleted,
    // stays deleted: the store remembers what each run added.
    AddedEntries added;
    struct stat updateStatus {};
    const bool updateExists = !line.updateFile.empty() && ::stat(line.updateFile.c_str(), &updateStatus) == 0;
    std::optional<known::KnownFile> updateEntries;
    auto takeUpdate = [&](const known::KnownFile& known) {
        takeKnown(known);
        updateEntries = known;
    };
    Result<std::unique_ptr<EntryDestination>> opened = EntryDestination::open(line, out, takeUpdate);
    if (!opened) {
        if (!opened.message().empty()) sayOfOutput(opened.message());
        return exitStatusOf(opened.kind());
    }
    std::unique_ptr<EntryDestination> entries = std::move(*opened);

    // Feeds kept from earlier runs are asked for only if they changed.
    std::unique_ptr<store::Store> store = openCacheStore(line, err);
    CacheWarning cacheWarning;
    std::optional<FeedCacheStore> feedCache;
    if (store) feedCache.emplace(*store);
    io::LoadSettings settings = loadSettingsOf(line);
    settings.cache = feedCache ? &*feedCache : nullptr;

    if (store && updateEntries)
        added = AddedEntries(*store, line.updateFile, updateExists, *updateEntries, line.readd);

    // A failed output ends the run. A reader that has gone wants no more,
    // and no word of it, as from any filter; a full disk is told.
    auto outputFailed = [&](const std::string& why) {
        if (!entries->readerGone()) sayOfOutput(why);
        return ExitStatus::failed;
    };
    bool anyFailed = false;
    // With --enrich, entries wait in the queue for their records.
    std::optional<Enrichment> enrichment;
    if (line.enrich) {
        try {
            enrichment.emplace(line, mailto, store.get(), cacheWarning, err);
        } catch (const std::exception& exception) {
            say(err, exception.what());
            return ExitStatus::failed;
        }
    }
    std::set<char32_t> signsLeftOut;
    CitationQueue queue(enrichment ? &*enrichment : nullptr, [&](record::Citation citation) {
        if (enrichment) {
            if (!bibliography.written.recordNew(citation)) return false;
            // Completed, it may show a DOI of an entry the user deleted.
            if (added.deletedByUser(citation)) return false;
        }
        // A sign that LaTeX's fonts cannot print is left out of the entry
        // and named, with the entry it was first left out of, once a run.
        writers::LeftOutSigns leftOut;
        const std::string key = bibliography.keys.assign(citation);
        entries->write(citation, key);
        added.written(citation);
        ++report.written;
        for (char32_t sign : leftOut.signs())
            if (signsLeftOut.insert(sign).second) sayAbout(err, key, leftOutSignMessage(sign));
        return true;
    });
    // Every feed is loaded, a few at a time, and read in its turn.
    FeedLocations locations = locateFeeds(line.feeds, false);
    std::optional<io::FeedLoader> loader;
    try {
        loader.emplace(std::move(locations.loaded), settings);
    } catch (const std::exception& exception) {
        // Without a loader (no descriptor or thread left) no feed can be read.
        say(err, exception.what());
        anyFailed = true;
    }
    std::unique_ptr<ProgressLine::Watch> watch;
    if (progress != nullptr && loader) watch = progress->watchBytes([&loader] { return loader->bytesLoaded(); });
    std::unique_ptr<ProgressLine::Watch> lookupsWatch;
    if (progress != nullptr && enrichment) lookupsWatch = progress->watchLookups([&enrichment] { return enrichment->lookups(); });
    for (std::size_t i = 0; loader && i < line.feeds.size(); ++i) {
        const FeedArgument& feed = line.feeds[i];
        std::string why;
        try {
            Status read = readFeed(locations.feeds[i], *loader, bibliography, added, queue);
            if (progress != nullptr) progress->feedDone(!read.ok());
            cacheWarning.check(store.get(), err);
            if (read.ok()) {
                if (feedCache && feedCache->unchanged(locations.feeds[i].url->location())) ++report.unchanged;
                continue;
            }
            why = whyFeedFailed(read);
        } catch (const std::exception& exception) {
            if (progress != nullptr) progress->feedDone(true);
            if (entries->failed()) return outputFailed(exception.what());
            why = exception.what();
        }
        const FeedLocation& location = locations.feeds[i];
        // A local feed's failure names the file as the loader opened it.
        sayAbout(err, feed.text, why, {location.url ? std::string_view(location.url->localPath()) : std::string_view()});
        anyFailed = true;
        ++report.failed;
    }
    try {
        queue.finish();
    } catch (const std::exception& exception) {
        if (entries->failed()) return outputFailed(exception.what());
        throw;
    }
    watch.reset();         // the count of bytes asks the loader
    lookupsWatch.reset();  // and that of lookups the enrichment
    loader.reset();  // no transfer uses the store after this
    cacheWarning.check(store.get(), err);
    if (enrichment)
        if (std::string summary = enrichment->summary(); !summary.empty()) say(err, summary);
    try {
        Status finished = entries->finish();
        if (!finished.ok()) return outputFailed(finished.message());
    } catch (const std::exception& exception) {
        return outputFailed(exception.what());
    }
    // The entries are in the file: they are remembered as added to it.
    added.remember();
    cacheWarning.check(store.get(), err);
    if (line.verbose) {
        const bool toFile = !path.empty() && path != "-";
        report.output = toFile ? path : std::string("standard output");
        report.update = !line.updateFile.empty();
        report.deletedNotAdded = added.deletedNotAdded();
        report.feeds = line.feeds.size();
        report.kept = feedCache.has_value();
        if (enrichment) {
            report.enriched = true;
            report.completed = enrichment->entriesCompleted();
            report.lookedFor = enrichment->entriesCounted();
        }
        say(err, reportLine(report));
    }
    return anyFailed ? ExitStatus::failed : ExitStatus::success;
}

}  // namespace feedbib
