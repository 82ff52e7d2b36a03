/*
 * Drives writers from makeCitationWriter through a whole run and compares the text with what each
 * format's own function gives for the same citation and key. BibTeX, BibLaTeX and RIS output has
 * to be the bare sequence of entries. CSL JSON output has to be a single array, so its separators
 * depend on what was written before, and it is parsed as well as compared. The last test covers
 * the lookup of formats by name.
 */
#include "writers/citation_writer.hpp"

#include "writers/biblatex_writer.hpp"
#include "writers/bibtex_writer.hpp"
#include "writers/csl_json_writer.hpp"
#include "writers/ris_writer.hpp"

#include "sample_citations.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace feedbib::writers {
namespace {

// An output as a run writes it: the opening, the entries, the closing.
std::string wholeOutput(CitationWriter& writer, const std::vector<record::Citation>& citations) {
    // The order matters for CSL JSON: the writer has to know at each entry, and again at the
    // closing, whether an item came before.
    std::string out = writer.opening();
    int n = 0;
    // Keys count from key0 by position, so copies of one citation still get distinct ids.
    for (const record::Citation& c : citations) out += writer.entry(c, "key" + std::to_string(n++));
    return out + writer.closing();
}

TEST(CitationWriter, EachFormatWritesItsOwnEntriesOneByOne) {
    const std::vector<record::Citation> citations = {samples::article(), samples::preprint()};
    auto bibtex = makeCitationWriter(OutputFormat::bibtex);
    // Equality with the bare entries also shows that the opening and closing add no text in this
    // format.
    EXPECT_EQ(wholeOutput(*bibtex, citations), formatEntry(citations[0], "key0") + formatEntry(citations[1], "key1"));
    auto biblatex = makeCitationWriter(OutputFormat::biblatex);
    EXPECT_EQ(wholeOutput(*biblatex, citations),
              formatBiblatexEntry(citations[0], "key0") + formatBiblatexEntry(citations[1], "key1"));
    auto ris = makeCitationWriter(OutputFormat::ris);
    EXPECT_EQ(wholeOutput(*ris, citations),
              formatRisRecord(citations[0], "key0", "\r\n") + formatRisRecord(citations[1], "key1", "\r\n"));
    auto risAfterLf = makeCitationWriter(OutputFormat::ris, {false, "\n"});
    EXPECT_EQ(wholeOutput(*risAfterLf, citations),
              formatRisRecord(citations[0], "key0", "\n") + formatRisRecord(citations[1], "key1", "\n"));
}

TEST(CitationWriter, CslJsonIsOneArrayWhateverTheNumberOfItems) {
    for (std::size_t count : {0u, 1u, 3u}) {
        std::vector<record::Citation> citations(count, samples::article());
        auto writer = makeCitationWriter(OutputFormat::cslJson);
        std::string out = wholeOutput(*writer, citations);
        nlohmann::json parsed = nlohmann::json::parse(out);
        ASSERT_TRUE(parsed.is_array());
        EXPECT_EQ(parsed.size(), count);
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(parsed[i]["id"], "key" + std::to_string(i));
    }
    // The line break before the bracket belongs to a preceding item, so an empty array has no
    // blank line.
    EXPECT_EQ(wholeOutput(*makeCitationWriter(OutputFormat::cslJson), {}), "[\n]\n");
    EXPECT_EQ(wholeOutput(*makeCitationWriter(OutputFormat::cslJson), {samples::other()}),
              "[\n" + formatCslJsonItem(samples::other(), "key0") + "\n]\n");
    // After the items of a file, the first entry starts with the comma.
    auto after = makeCitationWriter(OutputFormat::cslJson, {true});
    // No opening is written here; the true option alone makes the comma come first.
    EXPECT_EQ(after->entry(samples::other(), "k"), ",\n" + formatCslJsonItem(samples::other(), "k"));
}

TEST(CitationWriter, KnowsTheFormatsByName) {
    EXPECT_EQ(outputFormatNamed("bibtex"), OutputFormat::bibtex);
    EXPECT_EQ(outputFormatNamed("BibLaTeX"), OutputFormat::biblatex);
    EXPECT_EQ(outputFormatNamed("csl-json"), OutputFormat::cslJson);
    EXPECT_EQ(outputFormatNamed("RIS"), OutputFormat::ris);
    EXPECT_EQ(outputFormatNamed("json"), std::nullopt);
    EXPECT_EQ(outputFormatNamed(""), std::nullopt);
    // A listed name that the lookup did not know would leave an empty optional to dereference, so
    // the list and the lookup must change together.
    for (std::string_view name : outputFormatNames()) EXPECT_EQ(outputFormatName(*outputFormatNamed(name)), name);
}

}  // namespace
}  // namespace feedbib::writers
