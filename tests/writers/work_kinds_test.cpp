// Every kind of work in every format: the entry type each names it by,
// and the fields it takes of a record that holds every part.
#include "writers/biblatex_writer.hpp"
#include "writers/bibtex_writer.hpp"
#include "writers/csl_json_writer.hpp"
#include "writers/ris_writer.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace feedbib::writers {
namespace {

using record::WorkKind;

// A record with every part a kind may take.
record::Citation everyPart(WorkKind kind) {
    record::Citation c;
    // The kind is the one thing that differs between the records, so any difference between two
    // kinds' lists comes from the writers' rules and not from the data.
    c.kind = kind;
    // One author and one editor keep the expected lists short: risTags lists a tag as often as it
    // is written, so a second author written on a line of its own would add another "AU".
    c.authors = {{"Okafor", "Ana", "", false}};
    c.editors = {{"Lindqvist", "Tomas", "", false}};
    c.title = {{"A work"}};
    c.journal = "Journal of Examples";
    c.booktitle = "The Book of Examples";
    c.series = "Example Series";
    c.edition = "2";
    // Month and day stay unset, yet the RIS lists expect "DA" beside "PY", so a year alone must be
    // enough for both tags. URL, abstract, keywords and note are unset too, and a part added here
    // has to be added to the lists of each format that writes it.
    c.year = 2021;
    c.volume = "7";
    c.number = "3";
    c.firstPage = "10";
    c.lastPage = "20";
    c.doi = "10.5555/x";
    c.issn = "1234-5678";
    c.isbn = "9780000000002";
    c.publisher = "Example Press";
    c.institution = "Example University";
    c.address = "Exampleton";
    return c;
}

// The field names of a TeX entry, in order, after its type.
std::vector<std::string> texFields(const std::string& entry) {
    // The result holds copies of the matched text, so it may outlive the entry, which the tests
    // pass as a temporary.
    std::vector<std::string> fields;
    std::smatch match;
    const std::regex type(R"(^@(\w+)\{)");
    // The "@" keeps the entry type apart from a field named "type", which biblatex reports and
    // theses also have. If no type is found nothing is pushed, and the comparison fails on the
    // first name.
    if (std::regex_search(entry, match, type)) fields.push_back("@" + match[1].str());
    // A field counts only at the start of a line, after exactly two blanks, in lowercase letters
    // and with " = " behind it. A change in the writers' indentation would therefore empty the
    // lists. The pattern is a named object because the iterator keeps a pointer to it and does not
    // accept a temporary.
    const std::regex field(R"(\n  ([a-z]+) = )");
    for (auto it = std::sregex_iterator(entry.begin(), entry.end(), field); it != std::sregex_iterator(); ++it)
        fields.push_back((*it)[1].str());
    return fields;
}

// The member names of a CSL JSON item, in order.
std::vector<std::string> cslMembers(const std::string& item) {
    std::vector<std::string> members;
    // Four blanks pick the item's own members; names nested deeper, such as those inside an
    // author, are indented differently or share a line and do not match. The value is optional
    // because arrays, objects and numbers have no opening quote. The "re" delimiter is needed
    // since the pattern itself contains a parenthesis followed by a quote, which would end a plain
    // raw string.
    const std::regex member(R"re(\n    "([A-Za-z-]+)": (?:"([^"]*)")?)re");
    for (auto it = std::sregex_iterator(item.begin(), item.end(), member); it != std::sregex_iterator(); ++it)
        members.push_back((*it)[1].str() == "type" ? "type=" + (*it)[2].str() : (*it)[1].str());
    return members;
}

// The tags of a RIS record, in order; the type as "TY=...".
std::vector<std::string> risTags(const std::string& record) {
    std::vector<std::string> tags;
    // The value stops before the line break, leaving it for the next match to begin with. A value
    // may be empty, as long as the blank after the hyphen is there. With "\r\n" line ends the "\r"
    // would stay in the type's value, so the caller asks for "\n".
    const std::regex line(R"((?:^|\n)([A-Z][A-Z0-9])  - ([^\n]*))");
    for (auto it = std::sregex_iterator(record.begin(), record.end(), line); it != std::sregex_iterator(); ++it)
        tags.push_back((*it)[1].str() == "TY" ? "TY=" + (*it)[2].str() : (*it)[1].str());
    return tags;
}

using Names = std::vector<std::string>;

// Each list is compared whole, so a missing, extra or reordered name fails. The type comes first
// in three of them; in CSL it follows "id".
struct KindCase {
    WorkKind kind;
    Names bibtex;
    Names biblatex;
    Names csl;
    Names ris;
};

// The TeX formats drop parts that do not suit the kind, while CSL and RIS keep more of them: an
// article's publisher is missing from both TeX lists but stands as "publisher" and "PB" in the
// others. The same part can also change its name, as a thesis's institution is "school" in BibTeX
// and "institution" in biblatex.
const KindCase cases[] = {
    {WorkKind::article,
     {"@article", "author", "title", "journal", "year", "volume", "number", "pages", "doi", "issn"},
     {"@article", "author", "title", "journaltitle", "date", "volume", "number", "pages", "doi", "issn"},
     {"id", "type=article-journal", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI",
      "ISSN", "publisher"},
     {"TY=JOUR", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "ID", "ER"}},
    {WorkKind::book,
     // bibtex's styles take a book's author or its editor, not both.
     {"@book", "author", "title", "series", "edition", "year", "volume", "number", "doi", "isbn", "publisher", "address"},
     {"@book", "author", "editor", "title", "series", "edition", "date", "volume", "number", "doi", "isbn", "publisher",
      "location"},
     {"id", "type=book", "author", "editor", "title", "container-title", "collection-title", "edition", "issued",
      "volume", "issue", "page", "DOI", "ISSN", "ISBN", "publisher", "publisher-place"},
     {"TY=BOOK", "AU", "A2", "TI", "T2", "T3", "ET", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "CY", "ID",
      "ER"}},
    {WorkKind::bookChapter,
     {"@incollection", "author", "editor", "title", "booktitle", "series", "edition", "year", "volume", "number",
      "pages", "doi", "isbn", "publisher", "address"},
     {"@incollection", "author", "editor", "title", "booktitle", "series", "edition", "date", "volume", "number",
      "pages", "doi", "isbn", "publisher", "location"},
     {"id", "type=chapter", "author", "editor", "title", "container-title", "collection-title", "edition", "issued",
      "volume", "issue", "page", "DOI", "ISSN", "ISBN", "publisher", "publisher-place"},
     {"TY=CHAP", "AU", "A2", "TI", "T2", "T3", "ET", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "CY", "ID",
      "ER"}},
    {WorkKind::proceedingsPaper,
     {"@inproceedings", "author", "editor", "title", "booktitle", "series", "year", "volume", "number", "pages", "doi",
      "isbn", "publisher", "address"},
     {"@inproceedings", "author", "editor", "title", "booktitle", "series", "date", "volume", "number", "pages", "doi",
      "isbn", "publisher", "location"},
     {"id", "type=paper-conference", "author", "editor", "title", "container-title", "collection-title", "issued",
      "volume", "issue", "page", "DOI", "ISSN", "ISBN", "publisher", "publisher-place"},
     {"TY=CPAPER", "AU", "A2", "TI", "T2", "T3", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "CY", "ID",
      "ER"}},
    {WorkKind::report,
     {"@techreport", "author", "title", "year", "number", "pages", "doi", "institution", "address"},
     {"@report", "author", "title", "date", "number", "pages", "doi", "institution", "location", "type"},
     {"id", "type=report", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI", "ISSN",
      "publisher", "publisher-place"},
     {"TY=RPRT", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "CY", "ID", "ER"}},
    {WorkKind::thesis,
     {"@phdthesis", "author", "title", "year", "doi", "school", "address"},
     {"@thesis", "author", "title", "date", "doi", "institution", "location", "type"},
     {"id", "type=thesis", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI", "ISSN",
      "publisher", "publisher-place"},
     {"TY=THES", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "CY", "ID", "ER"}},
    {WorkKind::preprint,
     {"@misc", "author", "title", "year", "doi", "howpublished"},
     {"@online", "author", "title", "date", "doi", "organization"},
     {"id", "type=article", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI", "ISSN",
      "publisher"},
     {"TY=UNPB", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "ID", "ER"}},
    {WorkKind::dataset,
     {"@misc", "author", "title", "year", "doi", "howpublished"},
     {"@dataset", "author", "title", "edition", "date", "doi", "publisher"},
     {"id", "type=dataset", "author", "title", "container-title", "edition", "issued", "volume", "issue", "page", "DOI",
      "ISSN", "publisher"},
     {"TY=DATA", "AU", "TI", "T2", "ET", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "ID", "ER"}},
    {WorkKind::software,
     {"@misc", "author", "title", "year", "doi", "howpublished"},
     {"@software", "author", "title", "date", "doi", "organization"},
     {"id", "type=software", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI", "ISSN",
      "publisher"},
     {"TY=COMP", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "ID", "ER"}},
    {WorkKind::other,
     {"@misc", "author", "title", "year", "doi", "howpublished"},
     {"@misc", "author", "title", "date", "doi", "organization"},
     {"id", "type=document", "author", "title", "container-title", "issued", "volume", "issue", "page", "DOI", "ISSN",
      "publisher"},
     {"TY=GEN", "AU", "TI", "T2", "PY", "DA", "VL", "IS", "SP", "EP", "DO", "SN", "PB", "ID", "ER"}},
};

TEST(WorkKinds, EveryKindHasItsTypeAndItsFieldsInEveryFormat) {
    // Only the kinds with a row in the table are tried, so a new kind needs a row of its own.
    for (const KindCase& kind : cases) {
        const record::Citation citation = everyPart(kind.kind);
        // The trace names the row by its BibTeX type. Four kinds share "@misc", and for those the
        // other formats' lists in the failure message tell which one it was.
        SCOPED_TRACE(kind.bibtex.front());
        EXPECT_EQ(texFields(formatEntry(citation, "k")), kind.bibtex);
        EXPECT_EQ(texFields(formatBiblatexEntry(citation, "k")), kind.biblatex);
        EXPECT_EQ(cslMembers(formatCslJsonItem(citation, "k")), kind.csl);
        EXPECT_EQ(risTags(formatRisRecord(citation, "k", "\n")), kind.ris);
    }
}

TEST(WorkKinds, AMiscNeverTakesAJournal) {
    // These are the kinds that BibTeX writes as "@misc"; biblatex has types of its own for three
    // of them, and the rule holds there as well.
    for (WorkKind kind : {WorkKind::other, WorkKind::dataset, WorkKind::software, WorkKind::preprint}) {
        record::Citation citation;
        citation.kind = kind;
        // The journal is the only part set besides the kind, so no other value can bring the
        // searched word into the entry.
        citation.journal = "Journal of Examples";
        // The search is case-sensitive: it finds the field name "journal" but not the value
        // "Journal of Examples", so the title may still appear under another field.
        EXPECT_EQ(formatEntry(citation, "k").find("journal"), std::string::npos);
        EXPECT_EQ(formatBiblatexEntry(citation, "k").find("journaltitle"), std::string::npos);
    }
}

}  // namespace
}  // namespace feedbib::writers
