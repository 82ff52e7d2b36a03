// Fuzz target: a DOI registry's answer read into a work's record, as
// --enrich reads what Crossref or DataCite sends (the first byte's lowest
// bit says which: 0 Crossref, 1 DataCite; the rest is the answer). Checks
// that a failure is one of the two the reader gives, that the answer cut
// down reads back as the same record and cuts down to itself, that the
// reading without the cut (of an answer from the store) gives the same
// record or the same failure, and that the
// record merged into a feed's citation, bare or full, is written as an
// entry that is valid UTF-8 and whose braces balance (btparse's reading of
// entries is the cite_entry target's; it loses memory in process, which
// would end a long run of this one).
#include "record_checks.hpp"

#include "base/result.hpp"
#include "enrich/work_merge.hpp"
#include "enrich/work_record.hpp"
#include "record/citation_keys.hpp"
#include "text/text.hpp"
#include "writers/bibtex_writer.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

using feedbib::Result;
using feedbib::fuzz::require;
namespace enrich = feedbib::enrich;
namespace record = feedbib::record;
namespace writers = feedbib::writers;

bool bracesBalance(std::string_view entry) {
    long depth = 0;
    for (char c : entry) {
        if (c == '{') ++depth;
        if (c == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// A citation as a feed gives it, every field set.
record::Citation fullCitation() {
    record::Citation citation;
    citation.authors = {{"Doe", "J.", "", false}};
    citation.title = {{"A feed's title", feedbib::text::plain}};
    citation.journal = "Feed Journal";
    citation.year = 2021;
    citation.month = 3;
    citation.volume = "1";
    citation.firstPage = "2";
    citation.doi = "10.5555/feed";
    citation.url = "https://feed.example.org/a";
    citation.keywords = {"Feeds"};
    citation.eprint = "2401.01234";
    citation.abstract = {{"A feed's abstract.", feedbib::text::plain}};
    return citation;
}

void checkEntry(const record::Citation& citation) {
    record::CitationKeys keys;
    const std::string key = keys.assign(citation);
    const std::string entry = writers::formatEntry(citation, key);
    require(feedbib::text::isValidUtf8(entry), "an entry is not valid UTF-8");
    require(bracesBalance(entry), "the braces of an entry do not balance");
    require(entry.rfind("{" + key + ",\n") != std::string::npos, "the entry does not carry its key");
}

void checkAnswer(std::string_view bytes) {
    if (bytes.empty()) return;
    const enrich::Registry registry = (bytes[0] & 1) == 0 ? enrich::Registry::crossref : enrich::Registry::datacite;
    bytes.remove_prefix(1);
    Result<enrich::ReadAnswer> read = enrich::readAnswer(registry, bytes);
    Result<enrich::WorkRecord> alone = enrich::readRecord(registry, bytes);
    require(alone.ok() == read.ok(), "the record alone reads where the answer does not, or the other way round");
    if (!read) {
        require(alone.message() == read.message(), "the record alone fails with another message");
        require(read.message() == "malformed answer" || read.message() == "unexpected answer",
                "an answer failed with another message: " + read.message());
        return;
    }
    Result<enrich::ReadAnswer> again = enrich::readAnswer(registry, read->kept);
    require(again.ok(), "the answer cut down does not read: " + (again.ok() ? std::string() : again.message()));
    require(again->record == read->record, "the answer cut down reads as another record");
    require(again->kept == read->kept, "the answer cut down cuts down to something else");
    require(*alone == read->record, "the record alone is another record");
    Result<enrich::WorkRecord> keptAlone = enrich::readRecord(registry, read->kept);
    require(keptAlone.ok() && *keptAlone == read->record, "the answer cut down reads alone as another record");
    checkEntry(enrich::mergeWork(record::Citation{}, read->record));
    checkEntry(enrich::mergeWork(fullCitation(), read->record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        checkAnswer(bytes);
    } catch (const std::exception& failure) {
        require(false, std::string("exception while reading an answer: ") + failure.what());
    }
    return 0;
}
