// BibTeX: entries one after another (writers/bibtex_writer.hpp), files
// ending in .bib, any text read by the bibtex folder (text outside the
// entries is a comment), new entries at the end.
#include "tex_syntax.hpp"

#include "writers/bibtex_writer.hpp"

namespace feedbib::formats {

namespace {

class BibtexWriter final : public writers::CitationWriter {
public:
    explicit BibtexWriter(record::TitleCaseRule titleCase) : titleCase_(titleCase) {}
    std::string entry(const record::Citation& citation, std::string_view key) override {
        return writers::formatEntry(citation, key, titleCase_);
    }

private:
    record::TitleCaseRule titleCase_;
};

constexpr std::string_view extensions[] = {".bib"};

}  // namespace

extern constinit const Format bibtexFormat{
    .name = "bibtex",
    .title = "BibTeX",
    .syntax = "TeX",
    .extensions = extensions,
    .makeWriter = [](const writers::WriterPlace& place) -> std::unique_ptr<writers::CitationWriter> {
        return std::make_unique<BibtexWriter>(place.titleCase);
    },
    .shows = nullptr,
    .read = readTexText,
    .appendPoint = known::appendPointAtEnd,
};

}  // namespace feedbib::formats
