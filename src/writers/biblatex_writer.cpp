/*
 * Builds one biblatex entry from a citation, adding fields in a fixed order. The kind of work
 * picks a table row, which gives the entry type and a bit set of the parts that kind takes; those
 * bits guard the fields that not every kind has. Values pass through the LaTeX or verbatim helpers
 * before they reach the entry, which is closed at the end.
 */
#include "writers/biblatex_writer.hpp"

#include "common_values.hpp"
#include "sort_key.hpp"
#include "tex_entry.hpp"
#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

namespace feedbib::writers {


std::string formatBiblatexEntry(const record::Citation& citation, std::string_view key, record::TitleCaseRule titleCase) {
    const KindRow& row = kindRow(workKind(citation));
    // Given several bits, this is true when the row has at least one of them.
    auto takes = [&row](unsigned part) { return (row.parts & part) != 0; };
    TexEntry entry(row.biblatex, key);
    entry.braced("author", texAuthors(citation.authors));
    if (takes(editorPart)) entry.braced("editor", texAuthors(citation.editors));
    if (citation.authors.empty()) entry.braced("sortkey", texSortKey(citation, key));
    entry.braced("title", latexTitle(citation.title, citation.abstract, titleCase));
    if (takes(journalPart)) entry.braced("journaltitle", latexText(citation.journal));
    if (takes(bookTitlePart)) entry.braced("booktitle", latexText(citation.booktitle));
    if (takes(seriesPart)) entry.braced("series", latexText(citation.series));
    if (takes(editionPart)) entry.braced("edition", latexText(citation.edition));
    entry.braced("date", isoDate(citation));
    // A volume and number belong to a journal or a series. A report's row has neither bit, so it
    // comes to the other branch and gets its number alone.
    if (takes(journalPart | seriesPart)) {
        entry.braced("volume", latexText(citation.volume));
        entry.braced("number", latexText(citation.number));
    } else if (row.kind == WorkKind::report) {
        entry.braced("number", latexText(citation.number));
    }
    if (takes(pagesPart)) entry.braced("pages", texPages(citation));
    // biblatex reads doi, url and eprint verbatim, so TeX escapes would become part of the
    // identifier; hence no latexText here.
    entry.braced("doi", record::verbatimText(citation.doi));
    entry.braced("url", record::verbatimText(citation.url));
    if (takes(journalPart)) entry.braced("issn", latexText(citation.issn));
    if (takes(isbnPart)) entry.braced("isbn", latexText(citation.isbn));
    if (takes(publisherPart)) {
        // @misc, @online and @software name no publisher: an organization.
        const bool published = row.kind != WorkKind::other && row.kind != WorkKind::preprint &&
                               row.kind != WorkKind::software;
        entry.braced(published ? "publisher" : "organization", latexText(citation.publisher));
    }
    // A thesis or report without an institution falls back to its publisher.
    if (takes(institutionPart))
        entry.braced("institution",
                     latexText(citation.institution.empty() ? citation.publisher : citation.institution));
    if (takes(addressPart)) entry.braced("location", latexText(citation.address));
    // biblatex needs the type of a thesis and a report: its localisation keys.
    if (row.kind == WorkKind::thesis) entry.braced("type", "phdthesis");
    if (row.kind == WorkKind::report) entry.braced("type", "techreport");
    entry.braced("keywords", texKeywords(citation));
    const std::string arxiv = record::verbatimText(citation.eprint);
    const std::string pmid = record::verbatimText(citation.pmid);
    // An entry has one eprint field, so the arXiv identifier wins and a PubMed one is used only
    // without it. The class is tied to arXiv and is left out otherwise.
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
    // The entry is given up here; fields have to be added before this call.
    return std::move(entry).finish();
}

}  // namespace feedbib::writers
