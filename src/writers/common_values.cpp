/*
 * Settles what the writers share: which kind a citation is, which table row describes that kind,
 * and how its date reads. The recorded kind wins, and only without one do the fields decide. The
 * row is found by position, so the table and the enum have to change together.
 */
#include "common_values.hpp"

#include <iterator>

namespace feedbib::writers {

namespace {

// The full set for a part of a book; the rows below take bits away from it, as a whole book has no
// holding title and no pages.
constexpr unsigned inBook = bookTitlePart | publisherPart | editorPart | seriesPart | isbnPart | editionPart |
                            addressPart | pagesPart;

// In the order of the record's enum, from `article` (after `fromFields`).
constexpr KindRow kinds[] = {
    {WorkKind::article, "article", "article", "article-journal", "JOUR", journalPart | pagesPart},
    {WorkKind::preprint, "misc", "online", "article", "UNPB", publisherPart},
    {WorkKind::proceedingsPaper, "inproceedings", "inproceedings", "paper-conference", "CPAPER", inBook & ~editionPart},
    {WorkKind::bookChapter, "incollection", "incollection", "chapter", "CHAP", inBook},
    {WorkKind::book, "book", "book", "book", "BOOK", inBook & ~(bookTitlePart | pagesPart)},
    {WorkKind::report, "techreport", "report", "report", "RPRT", institutionPart | addressPart | pagesPart},
    {WorkKind::thesis, "phdthesis", "thesis", "thesis", "THES", institutionPart | addressPart},
    {WorkKind::dataset, "misc", "dataset", "dataset", "DATA", publisherPart | editionPart},
    {WorkKind::software, "misc", "software", "software", "COMP", publisherPart},
    {WorkKind::other, "misc", "misc", "document", "GEN", publisherPart},
};

}  // namespace

const KindRow& kindRow(WorkKind kind) {
    // Checks the first value and the number of rows, not the order between them: a new kind needs
    // its row at the matching place.
    static_assert(static_cast<std::size_t>(WorkKind::article) == 1 &&
                  std::size(kinds) == static_cast<std::size_t>(WorkKind::other));
    // Enum values start at 1 for article, hence the minus one. An unset kind is read as other,
    // which keeps the index from going below zero.
    return kinds[static_cast<std::size_t>(kind == WorkKind::fromFields ? WorkKind::other : kind) - 1];
}

WorkKind workKind(const record::Citation& citation) {
    if (citation.kind != WorkKind::fromFields) return citation.kind;
    if (citation.isArticle()) return WorkKind::article;
    // Reached only when the citation is no article, so a journal paper with an arXiv identifier
    // stays an article.
    if (!citation.eprint.empty()) return WorkKind::preprint;
    return WorkKind::other;
}

std::string isoDate(const record::Citation& citation) {
    // Years beyond four digits are refused, since digits would drop the leading ones.
    if (citation.year <= 0 || citation.year > 9999) return {};
    // Fills from the right and pads with zeros: month 3 in two places gives 03. The buffer limits
    // count to 4.
    auto digits = [](std::string& out, int value, int count) {
        char text[4];
        for (int i = count - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
        out.append(text, static_cast<std::size_t>(count));
    };
    std::string out;
    digits(out, citation.year, 4);
    if (citation.month < 1 || citation.month > 12) return out;
    out += '-';
    digits(out, citation.month, 2);
    if (citation.day < 1 || citation.day > 31) return out;
    out += '-';
    digits(out, citation.day, 2);
    return out;
}

}  // namespace feedbib::writers
