/*
 * Checks the writers the format table hands out against the functions that format a single entry,
 * and the table's lookups by name and by extension. wholeOutput() drives a writer through opening,
 * entries and closing, and the result must equal the single entries joined, plus brackets and
 * commas for CSL JSON. Lookups are compared by pointer, since a format is identified by its row in
 * the table.
 */
#include "formats/format_table.hpp"

#include "writers/biblatex_writer.hpp"
#include "writers/bibtex_writer.hpp"
#include "writers/csl_json_writer.hpp"
#include "writers/ris_writer.hpp"

#include "named_formats.hpp"
#include "sample_citations.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace feedbib::formats {
namespace {

using namespace writers;

// An output as a run writes it: the opening, the entries, the closing.
std::string wholeOutput(CitationWriter& writer, const std::vector<record::Citation>& citations) {
    // The order matters because a writer remembers what it has written: in CSL JSON the separator
    // before an entry and the form of the closing depend on whether an item came before. Each
    // output therefore needs a fresh writer.
    std::string out = writer.opening();
    int n = 0;
    for (const record::Citation& c : citations) out += writer.entry(c, "key" + std::to_string(n++));
    return out + writer.closing();
}

TEST(CitationWriter, EachFormatWritesItsOwnEntriesOneByOne) {
    const std::vector<record::Citation> citations = {samples::article(), samples::preprint()};
    auto bibtex = named::bibtex->makeWriter({});
    // Exact equality also proves that the opening and closing add nothing for BibTeX; the same
    // holds for biblatex and RIS below.
    EXPECT_EQ(wholeOutput(*bibtex, citations), formatEntry(citations[0], "key0") + formatEntry(citations[1], "key1"));
    auto biblatex = named::biblatex->makeWriter({});
    EXPECT_EQ(wholeOutput(*biblatex, citations),
              formatBiblatexEntry(citations[0], "key0") + formatBiblatexEntry(citations[1], "key1"));
    auto ris = named::ris->makeWriter({});
    EXPECT_EQ(wholeOutput(*ris, citations),
              formatRisRecord(citations[0], "key0", "\r\n") + formatRisRecord(citations[1], "key1", "\r\n"));
    // RIS uses CRLF unless told otherwise; an LF passed here has to reach every line of both
    // records.
    auto risAfterLf = named::ris->makeWriter({false, "\n"});
    EXPECT_EQ(wholeOutput(*risAfterLf, citations),
              formatRisRecord(citations[0], "key0", "\n") + formatRisRecord(citations[1], "key1", "\n"));
}

TEST(CitationWriter, CslJsonIsOneArrayWhateverTheNumberOfItems) {
    // No item, one item and several are the cases where a comma could be wrongly added or left
    // out.
    for (std::size_t count : {0u, 1u, 3u}) {
        std::vector<record::Citation> citations(count, samples::article());
        auto writer = named::cslJson->makeWriter({});
        std::string out = wholeOutput(*writer, citations);
        nlohmann::json parsed = nlohmann::json::parse(out);
        ASSERT_TRUE(parsed.is_array());
        EXPECT_EQ(parsed.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(parsed[i]["id"], "key" + std::to_string(i));
    }
    // Without items the closing is just the bracket and a line end; after an item it first ends
    // the item's line.
    EXPECT_EQ(wholeOutput(*named::cslJson->makeWriter({}), {}), "[\n]\n");
    EXPECT_EQ(wholeOutput(*named::cslJson->makeWriter({}), {samples::other()}),
              "[\n" + formatCslJsonItem(samples::other(), "key0") + "\n]\n");
    // After the items of a file, the first entry starts with the comma.
    auto after = named::cslJson->makeWriter({true});
    // The opening is not called, because the array is already open in the file being continued.
    EXPECT_EQ(after->entry(samples::other(), "k"), ",\n" + formatCslJsonItem(samples::other(), "k"));
}

TEST(FormatTable, KnowsTheFormatsByName) {
    EXPECT_EQ(formatNamed("bibtex"), named::bibtex);
    EXPECT_EQ(formatNamed("BibLaTeX"), named::biblatex);
    EXPECT_EQ(formatNamed("csl-json"), named::cslJson);
    EXPECT_EQ(formatNamed("RIS"), named::ris);
    // Names match in any letter case but only whole: json is an extension, not the name csl-json.
    EXPECT_EQ(formatNamed("json"), nullptr);
    EXPECT_EQ(formatNamed(""), nullptr);
    EXPECT_EQ(formatNames(), "bibtex, biblatex, csl-json, ris");
    EXPECT_EQ(&defaultFormat(), named::bibtex);
    for (const Format* format : formatTable()) EXPECT_EQ(formatNamed(format->name), format);
}

TEST(FormatTable, KnowsTheFormatsByExtension) {
    // Only what follows the last dot of the file name counts, so refs.bib.txt and dir.json/refs
    // have no known extension. A name that is nothing but .bib has none either.
    const std::pair<std::string, const Format*> cases[] = {
        {"refs.bib", named::bibtex},  // biblatex's files are .bib too; BibTeX comes first
        {"dir.d/refs.BIB", named::bibtex},
        {"refs.json", named::cslJson},
        {"refs.ris", named::ris},
        {"refs.RIS", named::ris},
        {"refs", nullptr},
        {"refs.txt", nullptr},
        {"refs.bib.txt", nullptr},
        {"dir.json/refs", nullptr},
        {".bib", nullptr},
        {"-", nullptr},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(formatOfExtension(path), format) << path;
}

}  // namespace
}  // namespace feedbib::formats
