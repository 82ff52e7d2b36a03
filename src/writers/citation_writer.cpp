/*
 * Puts the output formats behind one interface, so that a caller can write entries one by one
 * without knowing the format. The factory picks the writer, and each writer passes the citation to
 * its format's function. For a new output the calls run opening, entries, closing. Only the CSL
 * JSON writer changes state between entries, so its entries must be written in the order they were
 * made.
 */
#include "writers/citation_writer.hpp"

#include "writers/biblatex_writer.hpp"
#include "writers/bibtex_writer.hpp"
#include "writers/csl_json_writer.hpp"
#include "writers/ris_writer.hpp"

namespace feedbib::writers {

namespace {

class BibtexWriter final : public CitationWriter {
public:
    std::string entry(const record::Citation& citation, std::string_view key) override { return formatEntry(citation, key); }
};

class BiblatexWriter final : public CitationWriter {
public:
    std::string entry(const record::Citation& citation, std::string_view key) override {
        return formatBiblatexEntry(citation, key);
    }
};

// The array's items, one a line group:
//
//   [
//     {
//       "id": "...",
//       ...
//     },
//     {
//       ...
//     }
//   ]
class CslJsonWriter final : public CitationWriter {
public:
    explicit CslJsonWriter(bool afterEntries) : afterEntries_(afterEntries) {}

    // No line break follows the bracket, because the first entry brings its own. Without entries
    // the output is "[\n]\n", still a valid array.
    std::string opening() override { return "["; }

    std::string entry(const record::Citation& citation, std::string_view key) override {
        // The separator leads the item, so the last one needs no trailing comma: two items give
        // "\n", item, ",\n", item.
        std::string text = afterEntries_ ? ",\n" : "\n";
        afterEntries_ = true;
        text += formatCslJsonItem(citation, key);
        return text;
    }

    std::string closing() override { return "\n]\n"; }

private:
    bool afterEntries_;
};

class RisWriter final : public CitationWriter {
public:
    explicit RisWriter(std::string_view lineEnd) : lineEnd_(lineEnd) {}
    std::string entry(const record::Citation& citation, std::string_view key) override {
        return formatRisRecord(citation, key, lineEnd_);
    }

private:
    // A copy of its own, so the writer does not depend on the text behind the view it was given.
    std::string lineEnd_;
};

}  // namespace

std::unique_ptr<CitationWriter> makeCitationWriter(OutputFormat format, const WriterPlace& place) {
    switch (format) {
        case OutputFormat::bibtex: return std::make_unique<BibtexWriter>();
        case OutputFormat::biblatex: return std::make_unique<BiblatexWriter>();
        case OutputFormat::cslJson: return std::make_unique<CslJsonWriter>(place.afterEntries);
        case OutputFormat::ris: return std::make_unique<RisWriter>(place.risLineEnd);
    }
    // A format value without a case above falls back to BibTeX.
    return std::make_unique<BibtexWriter>();
}

}  // namespace feedbib::writers
