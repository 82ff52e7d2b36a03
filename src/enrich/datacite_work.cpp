// A DataCite work: the `data.attributes` of GET /dois/DOI (JSON:API).
#include "registry_readers.hpp"

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace feedbib::enrich {

namespace {

// DataCite's general resource types and the kinds they are.
struct TypeRow {
    // Compared exactly, case included, both as a general type and as a BibTeX hint.
    std::string_view type;
    record::WorkKind kind;
};
constexpr TypeRow generalTypes[] = {
    {"JournalArticle", record::WorkKind::article},   {"Preprint", record::WorkKind::preprint},
    {"ConferencePaper", record::WorkKind::proceedingsPaper}, {"BookChapter", record::WorkKind::bookChapter},
    {"Book", record::WorkKind::book},                {"Report", record::WorkKind::report},
    {"Dissertation", record::WorkKind::thesis},      {"Dataset", record::WorkKind::dataset},
    {"Software", record::WorkKind::software},        {"ComputationalNotebook", record::WorkKind::software},
};

// The hints of types.bibtex for a work whose general type says no more
// than "Text": "article" and "misc" are DataCite's own defaults for text,
// and say nothing.
constexpr TypeRow bibtexHints[] = {
    {"phdthesis", record::WorkKind::thesis},   {"mastersthesis", record::WorkKind::thesis},
    {"techreport", record::WorkKind::report},  {"book", record::WorkKind::book},
    {"incollection", record::WorkKind::bookChapter}, {"inproceedings", record::WorkKind::proceedingsPaper},
};

// Compares byte by byte. The casts to unsigned char are needed because std::tolower is undefined
// for a negative char, which a byte of UTF-8 text can be.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The kind of types.resourceTypeGeneral; for "Text", the kind its hints
// and its resourceType tell ("Thesis", "Journal Article" in a journal).
record::WorkKind kindOf(std::string_view general, std::string_view bibtex, std::string_view resourceType,
                        bool inContainer) {
    // No general type leaves the kind to be told from the fields, which differs from a type that
    // is known but has no row.
    if (general.empty()) return record::WorkKind::fromFields;
    for (const TypeRow& row : generalTypes)
        if (row.type == general) return row.kind;
    // The hints count for "Text" alone; any other unlisted type is `other`, whatever its BibTeX
    // type says.
    if (general != "Text") return record::WorkKind::other;
    for (const TypeRow& row : bibtexHints)
        if (row.type == bibtex) return row.kind;
    // Asked after the hints, so a matching BibTeX type wins. "Text" with "article" and "Thesis"
    // finds no hint and becomes a thesis here.
    if (equalsIgnoringCase(resourceType, "thesis") || equalsIgnoringCase(resourceType, "dissertation"))
        return record::WorkKind::thesis;
    // "Article" alone is too vague; only a titled container makes it a journal article.
    if (inContainer && (equalsIgnoringCase(resourceType, "journal article") || equalsIgnoringCase(resourceType, "article")))
        return record::WorkKind::article;
    return record::WorkKind::other;
}

// Words that an organisation's name holds and a person's does not.
bool looksLikeOrganisation(std::string_view name) {
    // Stems matched anywhere, case-sensitively: "Universit" finds both "University" and
    // "Universität".
    for (std::string_view word : {"Lab", "Universit", "Institut", "Consortium", "Group", "Project", "Society",
                                  "Center", "Centre", "Department", "Foundation", "Team", "Network", "Office",
                                  "Agency", "Survey", "Association", "Council", "Ministry", "Company", "Inc"})
        if (name.find(word) != std::string_view::npos) return true;
    return false;
}

// A creator given as one name: "Levy, Fran" (family, given), or, for a
// person ("Personal", or no type and two or three words that name no
// organisation), "YUE SHI" (the last word the family name). Nothing for
// an organisation's name.
std::optional<record::Person> personOfName(const std::string& name, std::string_view nameType) {
    // Tested before the comma, so that an organisation's name holding one is not split into family
    // and given.
    if (nameType == "Organizational") return std::nullopt;
    if (std::size_t comma = name.find(','); comma != std::string::npos) {
        // A second comma or a semicolon makes the split uncertain, as in "A, B, C", so the name is
        // left whole.
        if (name.find(',', comma + 1) != std::string::npos || name.find(';') != std::string::npos) return std::nullopt;
        record::Person person;
        person.family = collapsedText(name.substr(0, comma));
        person.given = collapsedText(name.substr(comma + 1));
        // "Levy," has no given name after the comma and gives nothing.
        if (person.family.empty() || person.given.empty()) return std::nullopt;
        return person;
    }
    // One more than the number of spaces: "YUE SHI" has one space and counts as two words.
    std::size_t words = 1;
    for (char c : name) words += c == ' ';
    const bool personal = nameType == "Personal";
    // The type "Personal" skips both guesses, so a name of four or more words is split too.
    // Without it, "Data Team" is refused for its "Team".
    if (!personal && (words < 2 || words > 3 || looksLikeOrganisation(name))) return std::nullopt;
    std::size_t last = name.rfind(' ');
    // One word cannot be split, even for "Personal".
    if (last == std::string::npos) return std::nullopt;
    record::Person person;
    // Splits at the last space: "A B C" gives family "C" and given "A B".
    person.family = name.substr(last + 1);
    person.given = name.substr(0, last);
    return person;
}

// The persons of attributes[key]: the creators, or the contributors of
// the type given.
std::vector<record::Person> creatorsOf(FieldReader& read, const Json& attributes, Json& kept, const char* key,
                                       std::string_view contributorType = {}) {
    std::vector<record::Person> creators;
    Json* keptCreators = nullptr;
    const Json* list = read.array(attributes, kept, key, keptCreators);
    if (list == nullptr) return creators;
    for (const Json& creator : *list) {
        if (!creator.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptCreator = Json::object();
        // An empty `contributorType` lets every entry through, as for the creators. An entry of
        // another type is skipped before its names are read, and is not kept.
        if (!contributorType.empty() && read.text(creator, keptCreator, "contributorType") != contributorType) continue;
        record::Person person;
        person.family = read.text(creator, keptCreator, "familyName");
        person.given = read.text(creator, keptCreator, "givenName");
        std::string name = read.text(creator, keptCreator, "name");
        std::string nameType = read.text(creator, keptCreator, "nameType");
        // For "Organizational" the split parts are not taken as a person's, even when filled;
        // otherwise `name` is used only when both are empty.
        if (nameType == "Organizational" || (person.family.empty() && person.given.empty())) {
            // An organisation may have its name in a person's field; the family name is tried
            // before the given one.
            if (name.empty()) name = !person.family.empty() ? person.family : person.given;
            if (name.empty()) continue;
            // When personOfName gives nothing, the name is kept whole and flagged as an
            // organisation's.
            if (std::optional<record::Person> named = personOfName(name, nameType))
                person = std::move(*named);
            else
                person = record::Person{std::move(name), {}, {}, true};
        } else if (person.family.empty()) {
            // A sole given name serves as the family name, so that a person always has one.
            person.family = std::move(person.given);
            person.given.clear();
        }
        // Comes after every `continue`, so the kept list holds just the entries that gave a
        // creator.
        read.append(keptCreators, std::move(keptCreator));
        creators.push_back(std::move(person));
    }
    return creators;
}

// "2021", 2021: the year; nothing for anything else.
std::optional<long long> yearOf(FieldReader& read, const Json& attributes, Json& kept) {
    // Looked up directly, since the value may be a string or a number and each is read in its own
    // way.
    auto found = attributes.find("publicationYear");
    if (found == attributes.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) {
        const std::string text = collapsedText(found->get_ref<const std::string&>());
        int year = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
        // The whole text must be a number from 1 to 9999: "2021" passes, while "2021a" stops
        // before the end and gives no year. Such text is not marked as a wrong shape, so the rest
        // of the work is still read.
        if (error != std::errc() || end != text.data() + text.size() || year < 1 || year > 9999) return std::nullopt;
        // Kept as the string it came as, not as the parsed number.
        read.put(kept, "publicationYear", *found);
        return year;
    }
    std::optional<long long> year = read.integer(*found, 1, 9999);
    if (year) read.put(kept, "publicationYear", *year);
    return year;
}

// The two digits at `at` of an ISO 8601 date as a number in [1, max]; 0
// when they are not.
int partOf(std::string_view date, std::size_t at, int max) {
    // `at` must be at least 1, because the byte before it is read and has to be the dash. For
    // "2021" and `at` 5 the size test fails first, and the result is 0.
    if (date.size() < at + 2 || date[at - 1] != '-') return 0;
    int part = 0;
    auto [end, error] = std::from_chars(date.data() + at, date.data() + at + 2, part);
    // Both characters must be used up: in "2021-3-15" the two at 5 are "3-", parsing stops after
    // one, and the result is 0. A month of 13 fails on `max`.
    if (error != std::errc() || end != date.data() + at + 2 || part < 1 || part > max) return 0;
    // A third digit means the field is not two digits wide, as in "2021-031", so it is no month.
    if (date.size() > at + 2 && std::isdigit(static_cast<unsigned char>(date[at + 2]))) return 0;
    return part;
}

// Gathers the subject texts in their order, duplicates included. Entries without text are skipped
// in both the result and the kept list; one that is not an object empties the result and fails the
// whole work.
std::vector<std::string> subjectsOf(FieldReader& read, const Json& attributes, Json& kept) {
    std::vector<std::string> subjects;
    Json* keptList = nullptr;
    const Json* list = read.array(attributes, kept, "subjects", keptList);
    if (list == nullptr) return subjects;
    for (const Json& element : *list) {
        if (!element.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptElement = Json::object();
        std::string subject = read.text(element, keptElement, "subject");
        if (subject.empty()) continue;
        read.append(keptList, std::move(keptElement));
        subjects.push_back(std::move(subject));
    }
    return subjects;
}

// The first title, with the first subtitle after ": ".
std::string titleOf(FieldReader& read, const Json& attributes, Json& kept) {
    Json* keptList = nullptr;
    const Json* list = read.array(attributes, kept, "titles", keptList);
    if (list == nullptr) return {};
    std::string title, subtitle;
    for (const Json& element : *list) {
        if (!element.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptElement = Json::object();
        // Any other titleType, or none, counts as a title.
        const bool isSubtitle = read.text(element, keptElement, "titleType") == "Subtitle";
        std::string& slot = isSubtitle ? subtitle : title;
        // The first non-empty text wins each slot; later ones are passed over without being read
        // or kept.
        if (!slot.empty()) continue;
        std::string value = read.text(element, keptElement, "title");
        // Leaves at once on a wrong shape, so nothing is joined from a damaged list.
        if (read.wrongShape()) return {};
        if (value.empty()) continue;
        if (isSubtitle && title.empty()) continue;  // a subtitle before any title is read as none
        read.append(keptList, std::move(keptElement));
        slot = std::move(value);
    }
    // A subtitle that merely repeats the title is not added again.
    if (!subtitle.empty() && subtitle != title) title += ": " + subtitle;
    return title;
}

// "publisher": a name, or (in newer answers) an object with one.
std::string publisherOf(FieldReader& read, const Json& attributes, Json& kept) {
    auto found = attributes.find("publisher");
    if (found == attributes.end() || found->is_null()) return {};
    // The object form is told apart first, because its name lies one level deeper; every other
    // form goes to the plain text read below.
    if (found->is_object()) {
        Json* keptPublisher = nullptr;
        const Json* publisher = read.object(attributes, kept, "publisher", keptPublisher);
        return publisher != nullptr ? read.text(*publisher, *keptPublisher, "name") : std::string();
    }
    return read.text(attributes, kept, "publisher");
}

}  // namespace

// Goes down through `data` to `attributes`; if either is missing, it returns false before the
// record is touched. A false at the end can leave the record partly filled, so it must not be used
// then. As in the Crossref reader, `keptAnswer` may be null when no cut-down answer is wanted.
bool readDataCiteWork(const Json& answer, Json* keptAnswer, WorkRecord& work) {
    if (!answer.is_object()) return false;
    FieldReader read(keptAnswer != nullptr);
    Json unkept;
    Json& top = keptAnswer != nullptr ? *keptAnswer : unkept;
    Json* keptData = nullptr;
    const Json* data = read.object(answer, top, "data", keptData);
    if (data == nullptr) return false;
    Json* kept = nullptr;
    const Json* attributes = read.object(*data, *keptData, "attributes", kept);
    if (attributes == nullptr) return false;

    work.authors = creatorsOf(read, *attributes, *kept, "creators");
    // Contributors hold many roles, so they are filtered to "Editor".
    work.editors = creatorsOf(read, *attributes, *kept, "contributors", "Editor");
    Json* keptContainer = nullptr;
    // Read before the types, because kindOf needs to know whether the work has a titled container.
    if (const Json* container = read.object(*attributes, *kept, "container", keptContainer)) {
        work.container = read.text(*container, *keptContainer, "title");
        work.volume = read.text(*container, *keptContainer, "volume");
        work.number = read.text(*container, *keptContainer, "issue");
        work.firstPage = read.text(*container, *keptContainer, "firstPage");
        work.lastPage = read.text(*container, *keptContainer, "lastPage");
        // Equal first and last pages are one page, shown by an empty last page.
        if (work.lastPage == work.firstPage) work.lastPage.clear();
    }
    Json* keptTypes = nullptr;
    // Without a types object, the kind keeps the value it had on entry.
    if (const Json* types = read.object(*attributes, *kept, "types", keptTypes)) {
        const std::string general = read.text(*types, *keptTypes, "resourceTypeGeneral");
        const std::string bibtex = read.text(*types, *keptTypes, "bibtex");
        const std::string resourceType = read.text(*types, *keptTypes, "resourceType");
        work.kind = kindOf(general, bibtex, resourceType, !work.container.empty());
    }
    // A thesis or report names its school in a container of its own.
    if (work.kind == record::WorkKind::thesis || work.kind == record::WorkKind::report) {
        // Must follow both the container and the kind. The container is cleared after the move,
        // because a moved-from string has no specified content.
        work.institution = std::move(work.container);
        work.container.clear();
        work.volume.clear();
        work.firstPage.clear();
        work.lastPage.clear();
    }
    work.title = titleOf(read, *attributes, *kept);
    work.publisher = publisherOf(read, *attributes, *kept);
    // A version is read as the edition for a dataset alone; for other kinds the edition is set
    // empty.
    work.edition = work.kind == record::WorkKind::dataset ? read.text(*attributes, *kept, "version") : std::string();
    // Without a publication year the dates are not looked at, so month and day are never set
    // alone.
    if (std::optional<long long> year = yearOf(read, *attributes, *kept)) {
        work.year = static_cast<int>(*year);
        const std::string issued = read.firstMemberText(*attributes, *kept, "dates", "date", "dateType", "Issued");
        // In "2021-03-15" the month starts at offset 5 and the day at 8, giving 3 and 15; "2021"
        // alone gives 0 for both.
        work.month = partOf(issued, 5, 12);
        // A day counts only with a valid month: "2021-13-05" gives month 0, and so day 0.
        work.day = work.month > 0 ? partOf(issued, 8, 31) : 0;
    }
    work.doi = read.text(*attributes, *kept, "doi");
    work.url = read.text(*attributes, *kept, "url");
    work.keywords = subjectsOf(read, *attributes, *kept);
    // Picks the description by its type, so other kinds of description are not taken for the
    // abstract.
    work.abstract = read.firstMemberText(*attributes, *kept, "descriptions", "description", "descriptionType", "Abstract");
    // The one place where wrong shapes marked in the lists above, such as a creator that is not an
    // object, turn into a failed read.
    return !read.wrongShape();
}

}  // namespace feedbib::enrich
