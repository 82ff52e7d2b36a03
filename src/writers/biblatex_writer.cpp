#include "writers/biblatex_writer.hpp"

#include "common_values.hpp"
#include "tex_entry.hpp"
#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

namespace feedbib::writers {

namespace {

std::string_view typeName(WorkKind kind) {
    switch (kind) {
        case WorkKind::article: return "article";
        case WorkKind::preprint: return "online";
        case WorkKind::proceedingsPaper: return "inproceedings";
        case WorkKind::bookChapter: return "incollection";
        case WorkKind::fromFields:  // workKind never gives it
        case WorkKind::other: break;
    }
    return "misc";
}

}  // namespace

std::string formatBiblatexEntry(const record::Citation& citation, std::string_view key) {
    const WorkKind kind = workKind(citation);
    const bool article = kind == WorkKind::article;
    const bool inBook = kind == WorkKind::proceedingsPaper || kind == WorkKind::bookChapter;
    TexEntry entry(typeName(kind), key);
    entry.braced("author", texAuthors(citation.authors));
    entry.braced("title", latexTitle(citation.title));
    entry.braced("journaltitle", latexText(citation.journal));
    entry.braced("booktitle", latexText(citation.booktitle));
    entry.braced("date", isoDate(citation));
    if (article) {
        entry.braced("volume", latexText(citation.volume));
        entry.braced("number", latexText(citation.number));
    }
    if (article || inBook) entry.braced("pages", texPages(citation));
    entry.braced("doi", record::verbatimText(citation.doi));
    entry.braced("url", record::verbatimText(citation.url));
    if (article)
        entry.braced("issn", latexText(citation.issn));
    else if (inBook)
        entry.braced("publisher", latexText(citation.publisher));
    else
        entry.braced("organization", latexText(citation.publisher));
    entry.braced("keywords", texKeywords(citation));
    const std::string arxiv = record::verbatimText(citation.eprint);
    const std::string pmid = record::verbatimText(citation.pmid);
    if (!arxiv.empty()) {
        entry.braced("eprint", arxiv);
        entry.braced("eprinttype", "arxiv");
        entry.braced("eprintclass", latexText(citation.primaryClass));
    } else if (!pmid.empty()) {
        entry.braced("eprint", pmid);
        entry.braced("eprinttype", "pubmed");
    }
    entry.braced("note", latexText(citation.note));
    entry.braced("abstract", latexAbstract(citation.abstract));
    return std::move(entry).finish();
}

}  // namespace feedbib::writers
