// RIS: tagged records one after another (writers/ris_writer.hpp), files
// ending in .ris, a text whose first line is a "TY  - " tag, new records
// at the end in the line ends of the file.
#include "formats/format.hpp"
#include "syntax_text.hpp"

#include "known/ris_entries.hpp"
#include "writers/ris_writer.hpp"

namespace feedbib::formats {

extern const Format risFormat;

namespace {

class RisWriter final : public writers::CitationWriter {
public:
    explicit RisWriter(std::string_view lineEnd) : lineEnd_(lineEnd) {}
    std::string entry(const record::Citation& citation, std::string_view key) override {
        return writers::formatRisRecord(citation, key, lineEnd_);
    }

private:
    std::string lineEnd_;
};

constexpr std::string_view extensions[] = {".ris"};

bool showsRisTag(std::string_view text) { return firstLine(text).substr(0, 5) == "TY  -"; }

Result<FileContent> readRis(std::string_view text, std::string_view shownName, const Format&) {
    Result<known::KnownFile> entries = known::readRisEntries(text, shownName);
    if (!entries) return entries.failure();
    return FileContent{&risFormat, std::move(*entries)};
}

}  // namespace

extern constinit const Format risFormat{
    .name = "ris",
    .title = "RIS",
    .syntax = "RIS",
    .extensions = extensions,
    .makeWriter = [](const writers::WriterPlace& place) -> std::unique_ptr<writers::CitationWriter> {
        return std::make_unique<RisWriter>(place.risLineEnd);
    },
    .shows = showsRisTag,
    .read = readRis,
    .appendPoint = known::risAppendPoint,
};

}  // namespace feedbib::formats
