// A Crossref work: the `message` of GET /works/DOI.
#include "registry_readers.hpp"

#include <string_view>

namespace feedbib::enrich {

namespace {

// Crossref's work types and the kinds they are; any other is `other`.
struct TypeRow {
    // A view of a string literal, which lives as long as the program, so a row owns nothing.
    std::string_view type;
    record::WorkKind kind;
};
// Types are matched whole and case-sensitively, and no type stands in two rows, so the order of
// the rows does not matter. Several types share one kind: "monograph" and "book-set" both give
// book.
constexpr TypeRow types[] = {
    {"journal-article", record::WorkKind::article},
    {"posted-content", record::WorkKind::preprint},
    {"proceedings-article", record::WorkKind::proceedingsPaper},
    {"book-chapter", record::WorkKind::bookChapter},
    {"book-section", record::WorkKind::bookChapter},
    {"book-part", record::WorkKind::bookChapter},
    {"reference-entry", record::WorkKind::bookChapter},
    {"book", record::WorkKind::book},
    {"monograph", record::WorkKind::book},
    {"edited-book", record::WorkKind::book},
    {"reference-book", record::WorkKind::book},
    {"book-set", record::WorkKind::book},
    {"proceedings", record::WorkKind::book},
    {"report", record::WorkKind::report},
    {"report-component", record::WorkKind::report},
    {"dissertation", record::WorkKind::thesis},
    {"dataset", record::WorkKind::dataset},
};

// Tells an absent type from an unknown one: an empty type gives `fromFields`, while a type with no
// row, such as "journal", gives `other`.
record::WorkKind kindOf(std::string_view type) {
    if (type.empty()) return record::WorkKind::fromFields;
    for (const TypeRow& row : types)
        if (row.type == type) return row.kind;
    return record::WorkKind::other;
}

// A journal's or an issue's own record: not a work to cite.
bool isCitable(std::string_view type) { return type != "journal" && type != "journal-issue" && type != "journal-volume"; }

// The words that name a series of books rather than a book.
bool looksLikeSeries(std::string_view title) {
    // Matched anywhere in the title, case-sensitively: "Lecture Notes in Computer Science" holds
    // "Lecture Notes" and reads as a series, "lecture notes" does not.
    for (std::string_view word : {"Series", "Lecture Notes", "Briefs", "Studies in", "Notes in", "Monographs",
                                  "Texts in", "Library of", "Handbooks"})
        if (title.find(word) != std::string_view::npos) return true;
    return false;
}

// A book's and its series' titles, as Crossref lists them for a chapter
// or a book in a series, in either order: with two titles and a series
// ISSN, the one that reads as a series name is the series (the second
// when neither does); a book (its own record) in a container is in a
// series.
void readContainers(std::vector<std::string> titles, bool hasIssn, record::WorkKind kind, WorkRecord& work) {
    // Without titles, container and series stay as the caller gave them.
    if (titles.empty()) return;
    // Tested before the number of titles: a book has no container of its own, so its first title
    // is the series and any further ones are dropped.
    if (kind == record::WorkKind::book) {
        work.series = std::move(titles.front());
        return;
    }
    // Two titles alone do not make a series: an ISSN, or a kind that appears inside a book, must
    // back it. Otherwise the second title is ignored below.
    if (titles.size() >= 2 && (hasIssn || kind == record::WorkKind::bookChapter ||
                               kind == record::WorkKind::proceedingsPaper)) {
        // True only when the first title alone reads as a series. {"Lecture Notes in Computer
        // Science", "Computer Vision"} gives 1 for the container and 0 for the series; when both
        // titles or neither read so, the given order stands. The two indices always differ, so no
        // title is moved from twice.
        const bool firstIsSeries = looksLikeSeries(titles[0]) && !looksLikeSeries(titles[1]);
        work.container = std::move(titles[firstIsSeries ? 1 : 0]);
        work.series = std::move(titles[firstIsSeries ? 0 : 1]);
        return;
    }
    work.container = std::move(titles.front());
}

// Reads one list of people, "author" or "editor", into persons and copies the entries it uses to
// `kept`. An absent list gives no persons; an entry that is not an object drops them all and marks
// the reader, which makes readCrossrefWork fail at its end.
std::vector<record::Person> personsOf(FieldReader& read, const Json& message, Json& kept, const char* key) {
    std::vector<record::Person> authors;
    Json* keptAuthors = nullptr;
    const Json* list = read.array(message, kept, key, keptAuthors);
    if (list == nullptr) return authors;
    for (const Json& author : *list) {
        if (!author.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptAuthor = Json::object();
        record::Person person;
        person.family = read.text(author, keptAuthor, "family");
        person.given = read.text(author, keptAuthor, "given");
        person.suffix = read.text(author, keptAuthor, "suffix");
        std::string name = read.text(author, keptAuthor, "name");
        // `name` counts only when both personal parts are empty. The flag set to true below marks
        // the whole name as an organisation's, not to be split.
        if (person.family.empty() && person.given.empty()) {
            // An organisation, or nobody.
            if (name.empty()) continue;
            person = record::Person{std::move(name), {}, {}, true};
        } else if (person.family.empty()) {
            // One name alone, kept as the family name.
            person.family = std::move(person.given);
            person.given.clear();
        }
        // Appended only after the `continue` above, so a nameless entry is left out of the kept
        // answer as well as the record.
        read.append(keptAuthors, std::move(keptAuthor));
        authors.push_back(std::move(person));
    }
    return authors;
}

// The first of the dates that gives a year: [[Y, M, D]], the month and day
// optional.
void readDate(FieldReader& read, const Json& message, Json& kept, WorkRecord& work) {
    // Tried in this order, and the first with a year ends the search: "created" is used only when
    // the four before it give none.
    for (const char* key : {"issued", "published-print", "published-online", "approved", "created"}) {
        Json* keptDate = nullptr;
        const Json* date = read.object(message, kept, key, keptDate);
        if (date == nullptr) continue;
        Json* keptParts = nullptr;
        const Json* parts = read.array(*date, *keptDate, "date-parts", keptParts);
        // A date object without usable parts is no error; the next key is tried.
        if (parts == nullptr || parts->empty()) continue;
        const Json& first = parts->front();
        if (!first.is_array()) {
            read.markWrong();
            return;
        }
        Json keptFirst = Json::array();
        std::optional<long long> year;
        std::optional<long long> month;
        std::optional<long long> day;
        // Reads at most three parts, each with its own upper bound: 9999, 12, 31. [[2021, 5]]
        // gives year 2021 and month 5, and the day stays unset.
        for (std::size_t i = 0; i < first.size() && i < 3; ++i) {
            std::optional<long long> part = read.integer(first[i], 1, i == 0 ? 9999 : i == 1 ? 12 : 31);
            // Checked before `!part`, since a value of the wrong shape fails the whole answer,
            // while a part that merely gives no number ends this date.
            if (read.wrongShape()) return;
            // Stopping here keeps the parts in step: a day is never read after a missing month.
            if (!part) break;
            read.append(&keptFirst, *part);
            if (i == 0) year = part;
            if (i == 1) month = part;
            if (i == 2) day = part;
        }
        read.append(keptParts, std::move(keptFirst));
        if (!year) continue;
        work.year = static_cast<int>(*year);
        // 0 stands for an unknown month or day.
        work.month = month ? static_cast<int>(*month) : 0;
        work.day = month && day ? static_cast<int>(*day) : 0;
        return;
    }
}

// "101-110" (or an en dash) is the first and the last page, "27-27" the
// one page; anything else is the first.
void readPages(std::string_view page, WorkRecord& work) {
    // The hyphen is tried before the en dash, which takes several bytes in UTF-8; hence
    // `dash.size()` rather than 1 in the offsets.
    for (std::string_view dash : {"-", "\u2013"}) {
        std::size_t at = page.find(dash);
        // A dash at either end leaves one side empty, so it is no range: "12-" falls through and
        // is kept whole as the first page.
        if (at == std::string_view::npos || at == 0 || at + dash.size() == page.size()) continue;
        work.firstPage = collapsedText(std::string(page.substr(0, at)));
        work.lastPage = collapsedText(std::string(page.substr(at + dash.size())));
        // An empty last page means a single page.
        if (work.lastPage == work.firstPage) work.lastPage.clear();
        return;
    }
    work.firstPage = std::string(page);
}

}  // namespace

// Fills `work` from the answer and, when `keptAnswer` is given, builds the cut-down answer there
// as the fields are read. On false the record may already be partly filled, so it counts only when
// the result is true.
bool readCrossrefWork(const Json& answer, Json* keptAnswer, WorkRecord& work) {
    if (!answer.is_object()) return false;
    FieldReader read(keptAnswer != nullptr);
    Json unkept;
    // With nothing to keep, `unkept` stands in, so the readers below take a valid reference either
    // way.
    Json& top = keptAnswer != nullptr ? *keptAnswer : unkept;
    std::string messageType = read.text(answer, top, "message-type");
    // A missing message type is accepted; one that names something other than a work is refused
    // before any field is read.
    if (!messageType.empty() && messageType != "work") return false;
    Json* kept = nullptr;
    const Json* message = read.object(answer, top, "message", kept);
    if (message == nullptr) return false;

    work.authors = personsOf(read, *message, *kept, "author");
    work.editors = personsOf(read, *message, *kept, "editor");
    const std::string type = read.text(*message, *kept, "type");
    work.kind = kindOf(type);
    work.citable = isCitable(type);
    work.title = read.firstText(*message, *kept, "title");
    // "Title" and "Part" become "Title: Part"; a subtitle without a title is not used.
    if (std::string subtitle = read.firstText(*message, *kept, "subtitle"); !subtitle.empty() && !work.title.empty())
        work.title += ": " + subtitle;
    std::vector<std::string> containers = read.texts(*message, *kept, "container-title");
    // The abbreviated titles serve only when no full title is listed.
    if (containers.empty()) containers = read.texts(*message, *kept, "short-container-title");
    work.issn = read.firstText(*message, *kept, "ISSN");
    // Needs the kind and the ISSN, so both are set above.
    readContainers(std::move(containers), !work.issn.empty(), work.kind, work);
    readDate(read, *message, *kept, work);
    work.volume = read.text(*message, *kept, "volume");
    work.number = read.text(*message, *kept, "issue");
    std::string page = read.text(*message, *kept, "page");
    // An article without page numbers gives its article number as the first page.
    if (!page.empty())
        readPages(page, work);
    else
        work.firstPage = read.text(*message, *kept, "article-number");
    work.isbn = read.firstText(*message, *kept, "ISBN");
    work.edition = read.text(*message, *kept, "edition-number");
    work.address = read.text(*message, *kept, "publisher-location");
    // Only these kinds have an institution read.
    if (work.kind == record::WorkKind::report || work.kind == record::WorkKind::thesis)
        work.institution = read.firstMemberText(*message, *kept, "institution", "name");
    work.doi = read.text(*message, *kept, "DOI");
    Json* keptResource = nullptr;
    if (const Json* resource = read.object(*message, *kept, "resource", keptResource)) {
        Json* keptPrimary = nullptr;
        if (const Json* primary = read.object(*resource, *keptResource, "primary", keptPrimary))
            work.url = read.text(*primary, *keptPrimary, "URL");
    }
    // The general URL is read only when the primary resource gives none.
    if (work.url.empty()) work.url = read.text(*message, *kept, "URL");
    work.publisher = read.text(*message, *kept, "publisher");
    work.keywords = read.texts(*message, *kept, "subject");
    work.abstract = read.text(*message, *kept, "abstract");
    // Wrong shapes are gathered in the reader and answered for once, here, so the field reads
    // above need no checks of their own.
    return !read.wrongShape();
}

}  // namespace feedbib::enrich
