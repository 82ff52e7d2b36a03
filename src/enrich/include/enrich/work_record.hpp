// A work's registration record, as a DOI registry answers for it: Crossref's
// REST API (`GET /works/DOI`, the work in `message`) and DataCite's
// (`GET /dois/DOI`, JSON:API, the work in `data.attributes`), read into the
// fields a citation takes from it. Format-neutral: names are persons as
// the citation record holds them, the title and abstract stay markup as
// the registry wrote it (read later, only where the feed has none). Relies
// on nlohmann-json, which no header shows.
#pragma once

#include "base/result.hpp"
#include "record/citation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::enrich {

enum class Registry { crossref, datacite, pubmed };

// "crossref", "datacite" or "pubmed": the registry's name in messages and
// in the store.
std::string_view registryName(Registry registry);
// The registry of that name; nothing for any other text.
std::optional<Registry> registryNamed(std::string_view name);

struct WorkRecord {
    std::vector<record::Person> authors;  // in the record's order; organisations as groups
    record::WorkKind kind = record::WorkKind::fromFields;  // fromFields: the record does not say
    std::string container;  // the journal, or the proceedings or book that holds the work
    int year = 0;           // 0: unknown
    int month = 0;          // 1 to 12; 0: unknown
    int day = 0;            // 1 to 31, known only with the month; 0: unknown
    std::string volume;
    std::string number;
    std::string firstPage;  // or the article number, when there are no pages
    std::string lastPage;
    std::string issn;
    std::string doi;  // as registered
    std::string url;  // the landing page
    std::string publisher;
    std::vector<std::string> keywords;
    std::string title;     // markup: HTML inline tags, MathML; with its subtitle after ": "
    std::string abstract;  // markup: a JATS fragment, HTML or plain text
    std::vector<record::Person> editors;
    std::string series;       // the series of a book, or of the book that holds the work
    std::string institution;  // a report's institution, a thesis's school
    std::string address;      // the publisher's place
    std::string isbn;
    std::string edition;
    std::string pmid;   // PubMed's
    std::string pmcid;  // PubMed Central's: "PMC1234567"
    // False for a record that is no work to cite (a journal's or an
    // issue's own record): the entry stays as the feed gives it.
    bool citable = true;
    bool operator==(const WorkRecord&) const = default;
};

// A record read, and the answer it was read from cut down to what was read:
// the same JSON shape, which reads back as the same record. That is what is
// worth keeping of an answer; a Crossref answer with its reference list is
// a hundred times larger.
struct ReadAnswer {
    WorkRecord record;
    std::string kept;
};

// On success, the record the registry's JSON answer holds, and the answer
// cut down. On failure, "malformed answer" when the text is not JSON (or
// nests deeper than 128 levels), and "unexpected answer" when it is JSON
// of another shape: the work not where the registry puts it, or a field
// that is read holding a value of the wrong type (a number where a string
// belongs). Fields that are not read may hold anything.
//
// Crossref: author[] and editor[] (family, given, suffix; name alone is
// an organisation), type (the kind; "journal" and "journal-issue" are no
// work to cite), title[0] with subtitle[0] after ": ", container-title[]
// (else short-container-title[]: the journal, the book of a chapter, the
// series of a book; of two with an ISSN, the one that reads as a series
// name is the series), the date of issued, else published-print,
// published-online, approved, created (date-parts [[Y, M, D]], M and D
// optional), volume, issue, page ("101-110", "27-27" one page;
// article-number when there is no page), ISSN[0], ISBN[0],
// edition-number, publisher-location, institution[0].name (a report's, a
// thesis's), DOI, resource.primary.URL (else URL), publisher, subject[],
// abstract. DataCite: creators[] and the contributors[] of
// contributorType "Editor" (familyName, givenName; nameType
// "Organizational", or a name alone, is an organisation, but for a
// person's name: "Levy, Fran", or two or three words of no organisation),
// types.resourceTypeGeneral (for "Text", types.bibtex and resourceType),
// titles[] (the first, and the first "Subtitle"), container (title,
// volume, issue, firstPage, lastPage; a thesis's or report's is its
// institution), publisher (a name or {name}), version (a dataset's
// edition), publicationYear (a number or its digits), the month and day of
// the first dates[] of dateType "Issued" ("2021-03-05", "2021-03"), doi,
// url, subjects[].subject, the first descriptions[] of descriptionType
// "Abstract". PubMed (an esummary document, {"result": {"uids": [PMID],
// PMID: {...}}}): authors[] ("Smith JA" as Smith, J. A.; a CollectiveName
// as an organisation), title, fulljournalname (else source), volume,
// issue, pages (MEDLINE's "123-9" as 123 to 129), pubdate ("2021 Mar 5"),
// issn (else essn), uid, and the articleids[] of idtype "doi" and "pmc".
// Text values are trimmed, their white space collapsed; an empty one is
// no value.
Result<ReadAnswer> readAnswer(Registry registry, std::string_view json);

// On success, every work of the registry's list answer (Crossref's
// "work-list", DataCite's "data" array), each read as readAnswer reads the
// one-work answer, with `whole` false for one that the list gives in part
// (see batchSize) and that is to be asked for alone. On failure,
// "malformed answer" or "unexpected answer", as for readAnswer; a work of
// the list that does not read is left out.
struct ListedWork {
    ReadAnswer answer;
    bool whole = true;
};
Result<std::vector<ListedWork>> readListAnswer(Registry registry, std::string_view json);

// The record alone, as readAnswer gives it, for an answer that need not be
// kept again (one read from the store): the same record, the same failures.
Result<WorkRecord> readRecord(Registry registry, std::string_view json);

}  // namespace feedbib::enrich
