/*
 * Builds one classic BibTeX entry from a citation, with the same kind table as the biblatex writer
 * but its own type names and field names. Several kinds share the misc type, so some choices test
 * the type name and others the kind. Verbatim values are passed as views backed by local buffers,
 * which must live until the entry has taken them.
 */
#include "writers/bibtex_writer.hpp"

#include "common_values.hpp"
#include "sort_key.hpp"
#include "tex_entry.hpp"
#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

#include <string_view>

namespace feedbib::writers {

namespace {

// Indexed by month minus one.
constexpr std::string_view monthMacros[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

}  // namespace

std::string formatAuthors(const std::vector<record::Person>& authors) { return texAuthors(authors); }

std::string formatEntry(const record::Citation& citation, std::string_view key, record::TitleCaseRule titleCase) {
    // Verbatim values are mostly written as they are, without a copy.
    std::string eprintBuffer, doiBuffer, urlBuffer;
    // The view may point into its buffer, and eprint is read again near the end. That is why each
    // verbatim value has a buffer of its own.
    const std::string_view eprint = record::verbatimText(citation.eprint, eprintBuffer);
    const KindRow& row = kindRow(workKind(citation));
    auto takes = [&row](unsigned part) { return (row.parts & part) != 0; };
    TexEntry entry(row.bibtex, key);
    entry.braced("author", texAuthors(citation.authors));
    // bibtex's styles take a book's author or its editor, not both.
    if (takes(editorPart) && (row.kind != WorkKind::book || citation.authors.empty()))
        entry.braced("editor", texAuthors(citation.editors));
    // Without authors the styles have nothing to sort or label by, so the key field supplies it.
    if (citation.authors.empty()) entry.braced("key", texSortKey(citation, key));
    entry.braced("title", latexTitle(citation.title, citation.abstract, titleCase));
    if (takes(journalPart)) entry.braced("journal", latexText(citation.journal));
    if (takes(bookTitlePart)) entry.braced("booktitle", latexText(citation.booktitle));
    if (takes(seriesPart)) entry.braced("series", latexText(citation.series));
    // A @misc takes no edition (a dataset's version).
    if (takes(editionPart) && row.bibtex != "misc") entry.braced("edition", latexText(citation.edition));
    if (citation.year > 0) entry.braced("year", std::to_string(citation.year));
    // The range check also guards the array index: month 3 takes element 2, mar. It is written
    // bare because braces would turn the macro into plain text.
    if (citation.month >= 1 && citation.month <= 12) entry.bare("month", monthMacros[citation.month - 1]);
    if (takes(journalPart | seriesPart)) entry.braced("volume", latexText(citation.volume));
    // A report takes a number but no volume, so it is let in here only.
    if (takes(journalPart | seriesPart) || row.kind == WorkKind::report)
        entry.braced("number", latexText(citation.number));
    if (takes(pagesPart)) entry.braced("pages", texPages(citation));
    entry.braced("doi", record::verbatimText(citation.doi, doiBuffer));
    entry.braced("url", record::verbatimText(citation.url, urlBuffer));
    if (takes(journalPart)) entry.braced("issn", latexText(citation.issn));
    if (takes(isbnPart)) entry.braced("isbn", latexText(citation.isbn));
    // bibtex's styles print a @misc's publisher only as howpublished.
    if (takes(publisherPart)) entry.braced(row.bibtex == "misc" ? "howpublished" : "publisher", latexText(citation.publisher));
    // Both kinds with this part fall back to the publisher when no institution is known; a thesis
    // calls the field school, a report institution.
    if (takes(institutionPart)) {
        const std::string& institution = citation.institution.empty() ? citation.publisher : citation.institution;
        entry.braced(row.kind == WorkKind::thesis ? "school" : "institution", latexText(institution));
    }
    if (takes(addressPart)) entry.braced("address", latexText(citation.address));
    entry.braced("keywords", texKeywords(citation));
    // PubMed identifiers have their own field here, so one can stand beside an arXiv eprint.
    entry.braced("pmid", latexText(citation.pmid));
    entry.braced("eprint", eprint);
    // Names the archive only when there is an identifier for it to explain.
    if (!eprint.empty()) entry.braced("archiveprefix", "arXiv");
    entry.braced("primaryclass", latexText(citation.primaryClass));
    entry.braced("note", latexText(citation.note));
    entry.braced("abstract", latexAbstract(citation.abstract));
    return std::move(entry).finish();
}

}  // namespace feedbib::writers
