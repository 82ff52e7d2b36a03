// Fuzz target: what one run writes, the next run must know again. A
// citation record made from the input's bytes (see citation_input.hpp,
// with the kind of work, day and book of citationOfAnyKind), its DOI
// found and its URL cleaned as a feed's item gives them, and completed by
// a Crossref record when a 23rd line gives one's DOI (and a 24th its URL)
// as --enrich completes it, is written in
// each format of the format table twice over: as a new file holds it (-o, or
// --update on a file not there yet), and as an --update run adds it to a
// file that holds an earlier entry (where its format takes new entries).
// The known-file reader of the next run reads each file back, and checks
// that:
// - the file is read, in the format it was written in;
// - its keys are the keys written, in order;
// - every entry with a DOI or a URL (one with something left to write) is
//   seen again (the next run gives no entry for it), the earlier one too;
// - the next run's keys differ from those taken.
// An entry that the next run does not know again is written again every
// morning.
#include "citation_input.hpp"
#include "record_checks.hpp"

#include "formats/format_table.hpp"
#include "formats/known_text.hpp"
#include "record/citation_keys.hpp"
#include "record/identifiers.hpp"
#include "record/page_urls.hpp"
#include "record/seen_items.hpp"
#include "record/verbatim_text.hpp"

#include "enrich/work_merge.hpp"
#include "enrich/work_record.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using feedbib::fuzz::require;
using feedbib::record::Citation;
using feedbib::formats::Format;
namespace formats = feedbib::formats;

// The citation as a feed's item gives it: the DOI the text holds, found as
// the reader finds it, and the URL without its tracking parameters.
Citation feedCitation(std::string_view bytes) {
    Citation c = feedbib::fuzz::citationOfAnyKind(bytes);
    c.doi = feedbib::record::doiFromText(c.doi);
    c.url = feedbib::record::withoutTracking(c.url);
    // A registry's DOI and URL, whatever text they hold, as the record of
    // a Crossref answer gives them to the merge.
    std::vector<std::string_view> lines = feedbib::fuzz::splitInput(bytes, '\n');
    if (lines.size() > 22 && !lines[22].empty()) {
        nlohmann::json message = {{"DOI", std::string(lines[22])}, {"type", "journal-article"}};
        if (lines.size() > 23) message["URL"] = std::string(lines[23]);
        const std::string answer = nlohmann::json{{"status", "ok"}, {"message", message}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        feedbib::Result<feedbib::enrich::WorkRecord> work =
            feedbib::enrich::readRecord(feedbib::enrich::Registry::crossref, answer);
        if (work) c = feedbib::enrich::mergeWork(std::move(c), *work);
    }
    return c;
}

// The entry a file held before: a plain article with a DOI.
Citation earlierCitation() {
    Citation c;
    c.authors.push_back({"Doe", "Jane", "", false});
    c.title = {{"Sleep and memory", feedbib::text::plain}};
    c.journal = "Journal of Sleep";
    c.year = 2021;
    c.doi = "10.5555/earlier.1";
    c.url = "https://journal.example.org/earlier";
    return c;
}

// A new output of the format holding the citations under their keys, as
// -o writes it.
std::string newFile(const Format& format, const std::vector<Citation>& citations, const std::vector<std::string>& keys) {
    auto writer = format.makeWriter({});
    std::string out = writer->opening();
    for (std::size_t i = 0; i < citations.size(); ++i) out += writer->entry(citations[i], keys[i]);
    return out + writer->closing();
}

// The file grown by the citation under the key, as --update grows it:
// the old bytes around the new entry at the format's append point.
std::string grownFile(const std::string& old, const Format& format, const Citation& c, const std::string& key) {
    feedbib::known::AppendPoint point = formats::appendPoint(old, format);
    auto writer = format.makeWriter({point.afterEntries, point.risLineEnd});
    std::string head = old.substr(0, point.offset) + point.before;
    std::string tail = point.after;
    if (point.newOutput) {
        head += writer->opening();
        tail += writer->closing();
    }
    return head + writer->entry(c, key) + tail + old.substr(point.offset);
}

// Whether the citation has an identifier by which a run knows an item: a
// DOI, or a URL with something left to write (one of control characters
// only is written as nothing). An item without one is known by nothing,
// in the run that reads it as in the next.
bool hasIdentifier(const Citation& c) {
    return !feedbib::record::comparableDoi(c.doi).empty() || !feedbib::record::verbatimText(c.url).empty();
}

// What the next run makes of the file that holds the citations under the
// keys, checked.
void checkNextRun(const std::string& written, const Format& format, const std::vector<Citation>& citations,
                  const std::vector<std::string>& keys, const char* how) {
    const std::string what = std::string(format.title) + " " + how;
    feedbib::Result<formats::FileContent> read = formats::parseKnownText(written, "fuzz", &format);
    require(read.ok(), what + " is not read back: " + (read.ok() ? "" : read.message()));
    require(read->format == &format, what + " is read back in another format");
    const feedbib::known::KnownFile& known = read->entries;
    require(known.keys == keys, what + " reads back other keys");
    feedbib::record::SeenItems seen;
    feedbib::record::CitationKeys taken;
    for (const std::string& key : known.keys) taken.take(key);
    for (const std::string& doi : known.dois) seen.addDoi(doi);
    for (const std::string& url : known.urls) seen.addUrl(url);
    for (std::size_t i = 0; i < citations.size(); ++i) {
        if (hasIdentifier(citations[i]))
            require(seen.isSeen(citations[i]), what + ": an entry is not known again (DOI '" + citations[i].doi +
                                                   "', URL '" + citations[i].url + "')");
        const std::string next = taken.assign(citations[i]);
        for (const std::string& key : keys) require(next != key, what + ": the next run takes a key the file holds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const Citation c = feedCitation(bytes);
        const Citation earlier = earlierCitation();
        for (const Format* row : formats::formatTable()) {
            const Format& format = *row;
            // The first run's file.
            feedbib::record::CitationKeys keys;
            const std::string key = keys.assign(c);
            checkNextRun(newFile(format, {c}, {key}), format, {c}, {key}, "as a new file");

            // A file that held an earlier entry, grown by the citation.
            feedbib::record::CitationKeys grownKeys;
            const std::string earlierKey = grownKeys.assign(earlier);
            const std::string old = newFile(format, {earlier}, {earlierKey});
            const std::string addedKey = grownKeys.assign(c);
            checkNextRun(grownFile(old, format, c, addedKey), format, {earlier, c}, {earlierKey, addedKey},
                         "grown by --update");
        }
    } catch (const std::exception& failure) {
        require(false, std::string("exception while writing or reading: ") + failure.what());
    }
    return 0;
}
