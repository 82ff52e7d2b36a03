// Fuzz target: a whole document read in citation mode by the same code the
// binary runs, from the feed reader to the entry writer, with the keys and
// the items seen of one run. Checks that the output is valid UTF-8, that
// the braces of every entry balance (as bibtex counts them, escaped ones
// included) without ever closing more than they opened, and that both
// btparse and the program's own reader of known files read the output back
// as exactly the entries written, under their keys (the reader without a
// warning: what a run writes, the next run reads as it was written).
#include "record_checks.hpp"

#include "base/result.hpp"
#include "bibtex/known_entries.hpp"
#include "entry_reading.hpp"
#include "record/citation_keys.hpp"
#include "writers/bibtex_writer.hpp"
#include "reading/feed_reader.hpp"
#include "record/seen_items.hpp"
#include "text/text.hpp"
#include "xml/xml_document.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using feedbib::Result;
using feedbib::fuzz::require;
namespace reading = feedbib::reading;
namespace record = feedbib::record;
namespace writers = feedbib::writers;
namespace text = feedbib::text;
namespace xml = feedbib::xml;

bool bracesBalance(std::string_view entry) {
    long depth = 0;
    for (char c : entry) {
        if (c == '{') ++depth;
        if (c == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// The keys btparse reads.
struct ReadBack : feedbib::bibtex::EntrySink {
    std::vector<std::string> keys;
    void key(std::string_view key) override { keys.emplace_back(key); }
    void doi(std::string_view) override {}
    void url(std::string_view) override {}
    void entryRead(int) override {}
    void seriousError(int) override {}
};

void checkDocument(std::string_view bytes) {
    Result<std::unique_ptr<xml::XmlDocument>> document = xml::XmlDocument::parse(std::string(bytes), "fuzz.xml");
    if (!document) return;
    record::CitationKeys keys;
    record::SeenItems seen;
    std::vector<std::string> written;
    std::string output;
    feedbib::Status read = reading::readCitations(**document, [&](record::Citation citation) {
        if (seen.isSeen(citation)) return;
        seen.record(citation);
        std::string key = keys.assign(citation);
        std::string entry = writers::formatEntry(citation, key);
        require(text::isValidUtf8(entry), "an entry is not valid UTF-8");
        require(bracesBalance(entry), "the braces of an entry do not balance");
        written.push_back(key);
        output += entry;
    });
    if (!read.ok()) {
        require(written.empty(), "a document that is no feed gave entries");
        return;
    }
    if (written.empty()) return;
    Result<feedbib::bibtex::KnownEntries> parsed = feedbib::bibtex::parseKnownEntries(output, "fuzz.bib");
    require(parsed.ok(), "the known-file reader does not read the entries back: " +
                             (parsed.ok() ? std::string() : parsed.message()));
    require(parsed->keys == written, "the known-file reader reads other keys than were written");
    require(parsed->warnings.empty(), "the known-file reader warns about the entries written");
    ReadBack back;
    require(feedbib::bibtex::parseEntriesHere(output, back), "btparse finds a serious error in the entries");
    require(back.keys == written, "btparse reads other keys than were written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        checkDocument(bytes);
    } catch (const std::exception& failure) {
        require(false, std::string("exception while reading citations: ") + failure.what());
    }
    return 0;
}
