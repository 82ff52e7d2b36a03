// biblatex: entries one after another (writers/biblatex_writer.hpp), in
// the files of BibTeX's syntax; .bib is BibTeX's first, so a new .bib
// file is biblatex only when --format asks for it, and an existing one
// when its entries are written for biblatex.
#include "tex_syntax.hpp"

#include "writers/biblatex_writer.hpp"

namespace feedbib::formats {

namespace {

class BiblatexWriter final : public writers::CitationWriter {
public:
    explicit BiblatexWriter(record::TitleCaseRule titleCase) : titleCase_(titleCase) {}
    std::string entry(const record::Citation& citation, std::string_view key) override {
        return writers::formatBiblatexEntry(citation, key, titleCase_);
    }

private:
    record::TitleCaseRule titleCase_;
};

constexpr std::string_view extensions[] = {".bib"};

}  // namespace

extern constinit const Format biblatexFormat{
    .name = "biblatex",
    .title = "biblatex",
    .syntax = "TeX",
    .extensions = extensions,
    .makeWriter = [](const writers::WriterPlace& place) -> std::unique_ptr<writers::CitationWriter> {
        return std::make_unique<BiblatexWriter>(place.titleCase);
    },
    .shows = nullptr,
    .read = readTexText,
    .appendPoint = known::appendPointAtEnd,
};

}  // namespace feedbib::formats
