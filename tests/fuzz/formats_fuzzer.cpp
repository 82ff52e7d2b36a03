// Fuzz target: a citation record made from the input's bytes (see
// citation_input.hpp; a 20th line gives the day by its digits, a 21st the
// kind of work by its first byte, a 22nd the book or proceedings), written
// twice, under two keys, in each format besides BibTeX. Checks that:
// - the CSL JSON output, opened and closed as a run writes it, always
//   parses, as one array of the two items with their keys as ids, and
//   that the reader of --known files reads it back with the keys, DOIs
//   and URLs written;
// - the RIS output, with either line end, is lines of "XX  - value" only,
//   each ended by the line end and nothing else, one TY first and one ER
//   last per record, an empty line after each, and reads back likewise;
// - the biblatex output is valid UTF-8 and btparse reads it with the two
//   keys and no serious error (in this process, as the entry target does).
#include "citation_input.hpp"
#include "record_checks.hpp"

#include "entry_reading.hpp"
#include "formats/format_table.hpp"
#include "formats/known_text.hpp"
#include "record/citation_keys.hpp"
#include "record/verbatim_text.hpp"
#include "text/text.hpp"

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
using OutputFormat = const feedbib::formats::Format&;
namespace text = feedbib::text;

// What a run writes in the format for the citations under the keys.
std::string output(OutputFormat format, const Citation& c, const std::vector<std::string>& keys,
                   std::string_view risLineEnd = "\r\n") {
    auto writer = format.makeWriter({false, risLineEnd});
    std::string out = writer->opening();
    for (const std::string& key : keys) out += writer->entry(c, key);
    return out + writer->closing();
}

// The identifiers read back as the --known reader gives them, against
// those written.
void checkReadBack(std::string_view written, const Citation& c, const std::vector<std::string>& keys,
                   std::string_view format) {
    feedbib::Result<feedbib::formats::FileContent> read = feedbib::formats::parseKnownText(written, "fuzz");
    require(read.ok(), std::string(format) + " is not read back: " + (read.ok() ? "" : read.message()));
    require(read->entries.keys == keys, std::string(format) + " reads back other keys");
    const std::string doi = feedbib::record::verbatimText(c.doi);
    const std::string url = feedbib::record::verbatimText(c.url);
    require(read->entries.dois == (doi.empty() ? std::vector<std::string>{} : std::vector<std::string>{doi, doi}),
            std::string(format) + " reads back other DOIs");
    require(read->entries.urls == (url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url, url}),
            std::string(format) + " reads back other URLs");
}

void checkCslJson(const Citation& c, const std::vector<std::string>& keys) {
    const std::string written = output(*feedbib::formats::formatNamed("csl-json"), c, keys);
    require(text::isValidUtf8(written), "the CSL JSON is not valid UTF-8");
    nlohmann::json items;
    try {
        items = nlohmann::json::parse(written);
    } catch (const std::exception& failure) {
        require(false, std::string("the CSL JSON does not parse: ") + failure.what());
    }
    require(items.is_array() && items.size() == keys.size(), "the CSL JSON is not one array of the items");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        require(items[i].is_object(), "a CSL item is not an object");
        require(items[i].value("id", "") == keys[i], "a CSL item's id is not its key");
        require(items[i]["type"].is_string(), "a CSL item has no type");
    }
    checkReadBack(written, c, keys, "the CSL JSON");
}

void checkRis(const Citation& c, const std::vector<std::string>& keys, std::string_view lineEnd) {
    const std::string written = output(*feedbib::formats::formatNamed("ris"), c, keys, lineEnd);
    require(text::isValidUtf8(written), "the RIS is not valid UTF-8");
    std::string_view rest = written;
    std::size_t records = 0;
    while (!rest.empty()) {
        std::size_t tyCount = 0, erCount = 0;
        bool first = true;
        for (;;) {
            std::size_t end = rest.find(lineEnd);
            require(end != std::string_view::npos, "a RIS line has no line end");
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end + lineEnd.size());
            require(line.find_first_of("\r\n") == std::string_view::npos, "a RIS value holds a line break");
            require(line.size() >= 6 && line.substr(2, 4) == "  - ", "a RIS line is not a tag line");
            std::string_view tag = line.substr(0, 2);
            require(first == (tag == "TY"), "a RIS record does not start with its one TY");
            first = false;
            tyCount += tag == "TY";
            if (tag == "ER") {
                ++erCount;
                require(line == "ER  - ", "a RIS record's ER holds a value");
                break;
            }
        }
        require(tyCount == 1 && erCount == 1, "a RIS record has not one TY and one ER");
        require(rest.substr(0, lineEnd.size()) == lineEnd, "a RIS record is not followed by an empty line");
        rest.remove_prefix(lineEnd.size());
        ++records;
    }
    require(records == keys.size(), "the RIS holds another number of records");
    checkReadBack(written, c, keys, "the RIS");
}

// What btparse reads, gathered.
struct ReadBack : feedbib::bibtex::EntrySink {
    std::vector<std::string> keys;
    void key(std::string_view key) override { keys.emplace_back(key); }
    void doi(std::string_view) override {}
    void url(std::string_view) override {}
    void entryRead(int) override {}
    void seriousError(int) override {}
};

void checkBiblatex(const Citation& c, const std::vector<std::string>& keys) {
    const std::string written = output(*feedbib::formats::formatNamed("biblatex"), c, keys);
    require(text::isValidUtf8(written), "the biblatex entries are not valid UTF-8");
    ReadBack read;
    require(feedbib::bibtex::parseEntriesHere(written, read), "btparse finds a serious error in the biblatex entries");
    require(read.keys == keys, "btparse reads other biblatex keys");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        Citation c = feedbib::fuzz::citationOfAnyKind(bytes);
        feedbib::record::CitationKeys taken;
        const std::vector<std::string> keys = {taken.assign(c), taken.assign(c)};
        checkCslJson(c, keys);
        checkRis(c, keys, "\r\n");
        checkRis(c, keys, "\n");
        checkBiblatex(c, keys);
    } catch (const std::exception& failure) {
        require(false, std::string("exception while writing: ") + failure.what());
    }
    return 0;
}
