#include "writers/bibtex_writer.hpp"

#include "common_values.hpp"
#include "tex_entry.hpp"
#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

#include <string_view>

namespace feedbib::writers {

namespace {

constexpr std::string_view monthMacros[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

std::string_view typeName(WorkKind kind) {
    switch (kind) {
        case WorkKind::article: return "article";
        case WorkKind::proceedingsPaper: return "inproceedings";
        case WorkKind::bookChapter: return "incollection";
        case WorkKind::preprint:
        case WorkKind::fromFields:  // workKind never gives it
        case WorkKind::other: break;
    }
    return "misc";
}

}  // namespace

std::string formatAuthors(const std::vector<record::Person>& authors) { return texAuthors(authors); }

std::string formatEntry(const record::Citation& citation, std::string_view key) {
    // Verbatim values are mostly written as they are, without a copy.
    std::string eprintBuffer, doiBuffer, urlBuffer;
    const std::string_view eprint = record::verbatimText(citation.eprint, eprintBuffer);
    TexEntry entry(typeName(workKind(citation)), key);
    entry.braced("author", texAuthors(citation.authors));
    entry.braced("title", latexTitle(citation.title));
    entry.braced("journal", latexText(citation.journal));
    entry.braced("booktitle", latexText(citation.booktitle));
    if (citation.year > 0) entry.braced("year", std::to_string(citation.year));
    if (citation.month >= 1 && citation.month <= 12) entry.bare("month", monthMacros[citation.month - 1]);
    entry.braced("volume", latexText(citation.volume));
    entry.braced("number", latexText(citation.number));
    entry.braced("pages", texPages(citation));
    entry.braced("doi", record::verbatimText(citation.doi, doiBuffer));
    entry.braced("url", record::verbatimText(citation.url, urlBuffer));
    entry.braced("issn", latexText(citation.issn));
    // bibtex's styles ignore a publisher in an article, and biber warns.
    if (!citation.isArticle()) entry.braced("publisher", latexText(citation.publisher));
    entry.braced("keywords", texKeywords(citation));
    entry.braced("pmid", latexText(citation.pmid));
    entry.braced("eprint", eprint);
    if (!eprint.empty()) entry.braced("archiveprefix", "arXiv");
    entry.braced("primaryclass", latexText(citation.primaryClass));
    entry.braced("note", latexText(citation.note));
    entry.braced("abstract", latexAbstract(citation.abstract));
    return std::move(entry).finish();
}

}  // namespace feedbib::writers
