// Fuzz target: a citation record made from the input's bytes (see
// citation_input.hpp), written as entries under its keys. The citation is
// written twice, so that the second
// takes the first key with "a". Checks that the output is valid UTF-8;
// that both keys are lowercase a-z0-9; that each entry is exactly the
// layout (the type line, one "  name = {value}" line per field, names in
// the fixed order, "}" and a blank line); that every value's braces
// balance as bibtex and as TeX count them; that no value outside url, doi
// and eprint holds a `%`, `#` or `&` TeX would act on or an odd number of
// math shifts; and that btparse reads the text back with exactly the two
// keys and the DOIs and URLs written, and the program's reader of known
// files the same without a warning. btparse runs in this process (the
// writer's output has a known shape).
#include "citation_input.hpp"
#include "record_checks.hpp"

#include "bibtex/known_entries.hpp"
#include "entry_reading.hpp"
#include "record/citation_keys.hpp"
#include "writers/bibtex_writer.hpp"
#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"
#include "text/text.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace {

using feedbib::fuzz::require;
using feedbib::record::Citation;
using feedbib::record::Person;
namespace text = feedbib::text;

bool isKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Braces of a value counted as bibtex counts them (every brace) and as TeX
// does (a brace after a backslash is a character), neither going below 0
// and both ending at 0; TeX's special characters only where they belong.
void checkValue(std::string_view name, std::string_view value) {
    const bool verbatim = name == "url" || name == "doi" || name == "eprint";
    int bibtexDepth = 0;
    int texDepth = 0;
    int mathShifts = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '{' || c == '}') {
            bibtexDepth += c == '{' ? 1 : -1;
            require(bibtexDepth >= 0, "a value closes a brace bibtex never opened");
        }
        if (verbatim) {
            require(c != '{' && c != '}' && c != ' ', "a verbatim value holds a brace or a blank");
            continue;
        }
        if (c == '\\') {
            require(i + 1 < value.size(), "a value ends in a backslash");
            char next = value[i + 1];
            if (next == '{' || next == '}') bibtexDepth += next == '{' ? 1 : -1;
            require(bibtexDepth >= 0, "a value closes a brace bibtex never opened");
            ++i;
            continue;
        }
        if (c == '{') ++texDepth;
        if (c == '}') require(--texDepth >= 0, "a value closes a group TeX never opened");
        if (c == '$') ++mathShifts;
        require(c != '%' && c != '#' && c != '&', "a value holds a %, # or & that TeX would act on");
        require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a value holds a control character");
    }
    require(bibtexDepth == 0, "a value's braces do not balance as bibtex counts them");
    require(texDepth == 0, "a value's groups do not balance as TeX counts them");
    require(mathShifts % 2 == 0, "a value opens TeX math it never closes");
}

// The fields in the order the writer gives them; of a pair of names at one
// place (publisher or howpublished, institution or school) one is written.
constexpr std::string_view fieldOrder[] = {
    "author",  "editor",      "key",          "title",     "journal",      "booktitle",     "series",
    "edition", "year",        "month",        "volume",    "number",       "pages",         "doi",
    "url",     "issn",        "isbn",         "publisher", "howpublished", "institution",   "school",
    "address", "keywords",    "pmid",         "eprint",    "archiveprefix", "primaryclass", "note",
    "abstract",
};

// One entry: "@type{key," then the fields, then "}" and a blank line.
// Gives the rest of the text.
std::string_view checkEntry(std::string_view text, std::string_view key, const Citation& c) {
    const std::string head = std::string("@") + (c.isArticle() ? "article" : "misc") + "{" + std::string(key) + ",\n";
    require(text.substr(0, head.size()) == head, "an entry does not start with its type and key");
    text.remove_prefix(head.size());
    std::size_t order = 0;
    bool last = false;
    for (;;) {
        std::size_t end = text.find('\n');
        require(end != std::string_view::npos, "an entry does not end");
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line == "}") break;
        require(!last, "a field follows the one without a comma");
        require(line.substr(0, 2) == "  ", "a field line is not indented by two blanks");
        line.remove_prefix(2);
        std::size_t equals = line.find(" = ");
        require(equals != std::string_view::npos, "a field line has no ' = '");
        std::string_view name = line.substr(0, equals);
        std::string_view value = line.substr(equals + 3);
        while (order < std::size(fieldOrder) && fieldOrder[order] != name) ++order;
        require(order < std::size(fieldOrder), "a field is unknown or out of order");
        ++order;
        if (value.back() == ',') value.remove_suffix(1);
        else last = true;
        if (name == "month") {
            require(value.size() == 3 && value.find_first_of("{}\"") == std::string_view::npos,
                    "the month is not a bare macro");
            continue;
        }
        require(value.size() >= 2 && value.front() == '{' && value.back() == '}', "a value is not in braces");
        value = value.substr(1, value.size() - 2);
        require(!value.empty(), "a field has an empty value");
        checkValue(name, value);
    }
    require(last || order == 0, "the last field ends with a comma");
    require(text.substr(0, 1) == "\n", "an entry is not followed by a blank line");
    return text.substr(1);
}

// What btparse reads, gathered.
struct ReadBack : feedbib::bibtex::EntrySink {
    std::vector<std::string> keys, dois, urls;
    int errorLine = -1;
    void key(std::string_view key) override { keys.emplace_back(key); }
    void doi(std::string_view doi) override { dois.emplace_back(doi); }
    void url(std::string_view url) override { urls.emplace_back(url); }
    void entryRead(int) override {}
    void seriousError(int line) override { errorLine = line; }
};

void checkCitation(std::string_view bytes) {
    Citation c = feedbib::fuzz::citationFromLines(bytes);
    feedbib::record::CitationKeys keys;
    const std::string first = keys.assign(c);
    const std::string second = keys.assign(c);
    require(isKey(first) && isKey(second), "a key holds more than a-z and 0-9");
    require(second == first + "a", "the repeated key is not the first with \"a\"");

    const std::string text = feedbib::writers::formatEntry(c, first) + feedbib::writers::formatEntry(c, second);
    require(text::isValidUtf8(text), "the output is not valid UTF-8");
    std::string_view rest = checkEntry(text, first, c);
    rest = checkEntry(rest, second, c);
    require(rest.empty(), "text follows the entries");

    ReadBack read;
    require(feedbib::bibtex::parseEntriesHere(text, read), "btparse finds a serious error in the entries");
    require(read.keys == std::vector<std::string>{first, second}, "btparse reads other keys");
    const std::string doi = feedbib::record::verbatimText(c.doi);
    const std::string url = feedbib::record::verbatimText(c.url);
    require(read.dois == (doi.empty() ? std::vector<std::string>{} : std::vector<std::string>{doi, doi}),
            "btparse reads other DOIs");
    require(read.urls == (url.empty() ? std::vector<std::string>{} : std::vector<std::string>{url, url}),
            "btparse reads other URLs");

    // The next run's reader of known files reads the same, without a word.
    feedbib::Result<feedbib::bibtex::KnownEntries> known = feedbib::bibtex::parseKnownEntries(text, "fuzz.bib");
    require(known.ok(), "the known-file reader does not read the entries");
    require(known->warnings.empty(), "the known-file reader warns about the entries");
    require(known->keys == read.keys && known->dois == read.dois && known->urls == read.urls,
            "the known-file reader reads otherwise than btparse");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        checkCitation(bytes);
    } catch (const std::exception& failure) {
        require(false, std::string("exception while writing: ") + failure.what());
    }
    return 0;
}
