// A Crossref work: the `message` of GET /works/DOI.
#include "registry_readers.hpp"

#include <string_view>

namespace feedbib::enrich {

namespace {

// A missing type gives fromFields and is kept apart from a type that is named but not listed here,
// which gives other. The comparison is exact, letter case included.
record::WorkKind kindOf(std::string_view type) {
    if (type.empty()) return record::WorkKind::fromFields;
    if (type == "journal-article") return record::WorkKind::article;
    if (type == "posted-content") return record::WorkKind::preprint;
    if (type == "proceedings-article") return record::WorkKind::proceedingsPaper;
    if (type == "book-chapter") return record::WorkKind::bookChapter;
    return record::WorkKind::other;
}

// Builds the people and, when a copy is wanted, the kept list side by side: an author goes into
// both or, without any name, into neither, so the two stay in step.
std::vector<record::Person> authorsOf(FieldReader& read, const Json& message, Json& kept) {
    std::vector<record::Person> authors;
    Json* keptAuthors = nullptr;
    const Json* list = read.array(message, kept, "author", keptAuthors);
    if (list == nullptr) return authors;
    for (const Json& author : *list) {
        if (!author.is_object()) {
            // One entry that is no object drops the whole list, and the mark makes
            // readCrossrefWork return false at its end.
            read.markWrong();
            return {};
        }
        Json keptAuthor = Json::object();
        record::Person person;
        person.family = read.text(author, keptAuthor, "family");
        person.given = read.text(author, keptAuthor, "given");
        person.suffix = read.text(author, keptAuthor, "suffix");
        std::string name = read.text(author, keptAuthor, "name");
        // The name field is used only when family and given are both empty; an author with just
        // the given name "Plato" ends with that as the family name.
        if (person.family.empty() && person.given.empty()) {
            // An organisation, or nobody.
            if (name.empty()) continue;
            person = record::Person{std::move(name), {}, {}, true};
        } else if (person.family.empty()) {
            // One name alone, kept as the family name.
            person.family = std::move(person.given);
            person.given.clear();
        }
        read.append(keptAuthors, std::move(keptAuthor));
        authors.push_back(std::move(person));
    }
    return authors;
}

// The first of the three dates that gives a year: [[Y, M, D]], the month
// and day optional.
void readDate(FieldReader& read, const Json& message, Json& kept, WorkRecord& work) {
    // The order is the preference: a date without a year passes the turn to the next key, while a
    // malformed one ends the search.
    for (const char* key : {"published-print", "published-online", "issued"}) {
        Json* keptDate = nullptr;
        const Json* date = read.object(message, kept, key, keptDate);
        if (date == nullptr) continue;
        Json* keptParts = nullptr;
        const Json* parts = read.array(*date, *keptDate, "date-parts", keptParts);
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
        // [[2021, 5]] gives year 2021, month 5 and day 0, where 0 means not given. Parts past the
        // third are ignored, and the first missing one ends the reading, so a day is never taken
        // without its month.
        for (std::size_t i = 0; i < first.size() && i < 3; ++i) {
            std::optional<long long> part = read.integer(first[i], 1, i == 0 ? 9999 : i == 1 ? 12 : 31);
            if (read.wrongShape()) return;
            if (!part) break;
            read.append(&keptFirst, *part);
            if (i == 0) year = part;
            if (i == 1) month = part;
            if (i == 2) day = part;
        }
        read.append(keptParts, std::move(keptFirst));
        if (!year) continue;
        work.year = static_cast<int>(*year);
        work.month = month ? static_cast<int>(*month) : 0;
        work.day = month && day ? static_cast<int>(*day) : 0;
        return;
    }
}

// "101-110" (or an en dash) is the first and the last page; anything else
// is the first.
void readPages(std::string_view page, WorkRecord& work) {
    // "101-110" has its hyphen at 3, giving "101" and "110". The dash's own size is added because
    // an en dash takes several bytes in UTF-8. A dash found at either end, as in "-12", does not
    // split, and the whole text becomes the first page.
    for (std::string_view dash : {"-", "\u2013"}) {
        std::size_t at = page.find(dash);
        if (at == std::string_view::npos || at == 0 || at + dash.size() == page.size()) continue;
        work.firstPage = collapsedText(std::string(page.substr(0, at)));
        work.lastPage = collapsedText(std::string(page.substr(at + dash.size())));
        return;
    }
    work.firstPage = std::string(page);
}

}  // namespace

// Fills work field by field and gives its verdict on the shape at the end, so after a false return
// work may already hold some values.
bool readCrossrefWork(const Json& answer, Json* keptAnswer, WorkRecord& work) {
    if (!answer.is_object()) return false;
    FieldReader read(keptAnswer != nullptr);
    Json unkept;
    // The reads need a target in either case; unkept takes that place when the caller wants no
    // copy, so one path serves both.
    Json& top = keptAnswer != nullptr ? *keptAnswer : unkept;
    std::string messageType = read.text(answer, top, "message-type");
    if (!messageType.empty() && messageType != "work") return false;
    Json* kept = nullptr;
    const Json* message = read.object(answer, top, "message", kept);
    if (message == nullptr) return false;

    work.authors = authorsOf(read, *message, *kept);
    work.kind = kindOf(read.text(*message, *kept, "type"));
    work.title = read.firstText(*message, *kept, "title");
    work.container = read.firstText(*message, *kept, "container-title");
    if (work.container.empty()) work.container = read.firstText(*message, *kept, "short-container-title");
    readDate(read, *message, *kept, work);
    work.volume = read.text(*message, *kept, "volume");
    work.number = read.text(*message, *kept, "issue");
    std::string page = read.text(*message, *kept, "page");
    // The article number stands in as the first page only when there is no page; lastPage is then
    // left as it was.
    if (!page.empty())
        readPages(page, work);
    else
        work.firstPage = read.text(*message, *kept, "article-number");
    work.issn = read.firstText(*message, *kept, "ISSN");
    work.doi = read.text(*message, *kept, "DOI");
    Json* keptResource = nullptr;
    if (const Json* resource = read.object(*message, *kept, "resource", keptResource)) {
        Json* keptPrimary = nullptr;
        if (const Json* primary = read.object(*resource, *keptResource, "primary", keptPrimary))
            work.url = read.text(*primary, *keptPrimary, "URL");
    }
    // The address under resource.primary is preferred; this one is read only when that gave
    // nothing.
    if (work.url.empty()) work.url = read.text(*message, *kept, "URL");
    work.publisher = read.text(*message, *kept, "publisher");
    work.keywords = read.texts(*message, *kept, "subject");
    work.abstract = read.text(*message, *kept, "abstract");
    return !read.wrongShape();
}

}  // namespace feedbib::enrich
