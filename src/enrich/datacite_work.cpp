// A DataCite work: the `data.attributes` of GET /dois/DOI (JSON:API).
#include "registry_readers.hpp"

#include <cctype>
#include <charconv>
#include <string_view>

namespace feedbib::enrich {

namespace {

// An exact, case-sensitive match: an absent or empty type becomes fromFields, the value for a
// record that does not say, while a type without a case here, such as "Dataset", becomes other.
record::WorkKind kindOf(std::string_view type) {
    if (type.empty()) return record::WorkKind::fromFields;
    if (type == "JournalArticle") return record::WorkKind::article;
    if (type == "Preprint") return record::WorkKind::preprint;
    return record::WorkKind::other;
}

// A creator that is not an object ends the list at once, but a name field of the wrong type merely
// marks the reader and the loop goes on; readDataCiteWork looks at that mark at its end and
// refuses the answer.
std::vector<record::Person> creatorsOf(FieldReader& read, const Json& attributes, Json& kept) {
    std::vector<record::Person> creators;
    Json* keptCreators = nullptr;
    const Json* list = read.array(attributes, kept, "creators", keptCreators);
    if (list == nullptr) return creators;
    for (const Json& creator : *list) {
        if (!creator.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptCreator = Json::object();
        record::Person person;
        person.family = read.text(creator, keptCreator, "familyName");
        person.given = read.text(creator, keptCreator, "givenName");
        std::string name = read.text(creator, keptCreator, "name");
        std::string nameType = read.text(creator, keptCreator, "nameType");
        // A bare {"name": "CERN"} has neither name part, so it becomes the group "CERN" even
        // without a nameType; a creator marked Organizational becomes a group even when it has
        // name parts.
        if (nameType == "Organizational" || (person.family.empty() && person.given.empty())) {
            if (name.empty()) name = !person.family.empty() ? person.family : person.given;
            // A creator with no name in any of the fields is left out of the kept copy too, as the
            // append comes further down.
            if (name.empty()) continue;
            person = record::Person{std::move(name), {}, {}, true};
        } else if (person.family.empty()) {
            // A given name that stands alone is carried as the family name, so no creator in the
            // list has an empty family. The clear is needed because a moved-from string has no
            // specified content.
            person.family = std::move(person.given);
            person.given.clear();
        }
        read.append(keptCreators, std::move(keptCreator));
        creators.push_back(std::move(person));
    }
    return creators;
}

// The text of the first element of the array attributes[key] that is an
// object whose `typeKey` is `type` (any when `type` is empty) and whose
// `valueKey` is not empty.
std::string firstOfType(FieldReader& read, const Json& attributes, Json& kept, const char* key, const char* valueKey,
                        const char* typeKey, std::string_view type) {
    Json* keptList = nullptr;
    const Json* list = read.array(attributes, kept, key, keptList);
    if (list == nullptr) return {};
    for (const Json& element : *list) {
        if (!element.is_object()) {
            read.markWrong();
            return {};
        }
        Json keptElement = Json::object();
        // With an empty `type` the `typeKey` member is not read at all, so it is neither copied
        // nor checked; the titles are asked for this way.
        if (!type.empty() && read.text(element, keptElement, typeKey) != type) continue;
        std::string value = read.text(element, keptElement, valueKey);
        if (read.wrongShape()) return {};
        if (value.empty()) continue;
        // Copying just the chosen element makes it the first match again when the kept answer is
        // read back.
        read.append(keptList, std::move(keptElement));
        return value;
    }
    return {};
}

// "2021", 2021: the year; nothing for anything else.
std::optional<long long> yearOf(FieldReader& read, const Json& attributes, Json& kept) {
    auto found = attributes.find("publicationYear");
    if (found == attributes.end() || found->is_null()) return std::nullopt;
    if (found->is_string()) {
        // The whole text has to be the number: " 2021 " collapses to "2021" and gives 2021, while
        // "2021a" stops short of its end and gives nothing. Unlike a fraction in the numeric case
        // below, such text does not mark the answer as wrong.
        const std::string text = collapsedText(found->get_ref<const std::string&>());
        int year = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
        if (error != std::errc() || end != text.data() + text.size() || year < 1 || year > 9999) return std::nullopt;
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
    // `at` must be at least 1, since the character before it has to be the hyphen. In
    // "2021-03-05", 5 gives month 3 and 8 gives day 5; a bare "2021" is too short for either and
    // gives 0.
    if (date.size() < at + 2 || date[at - 1] != '-') return 0;
    int part = 0;
    auto [end, error] = std::from_chars(date.data() + at, date.data() + at + 2, part);
    // "2021-3-05" fails here for the month, as the parse of "3-" ends after one character instead
    // of two.
    if (error != std::errc() || end != date.data() + at + 2 || part < 1 || part > max) return 0;
    // A third digit means the part is not two digits long, as in "2021-031"; another character,
    // such as the "T" before a time, may follow.
    if (date.size() > at + 2 && std::isdigit(static_cast<unsigned char>(date[at + 2]))) return 0;
    return part;
}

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

}  // namespace

bool readDataCiteWork(const Json& answer, Json* keptAnswer, WorkRecord& work) {
    if (!answer.is_object()) return false;
    FieldReader read(keptAnswer != nullptr);
    Json unkept;
    // A reader that does not keep writes to no copy, so `unkept` merely gives the reference
    // something to bind to.
    Json& top = keptAnswer != nullptr ? *keptAnswer : unkept;
    Json* keptData = nullptr;
    const Json* data = read.object(answer, top, "data", keptData);
    if (data == nullptr) return false;
    Json* kept = nullptr;
    const Json* attributes = read.object(*data, *keptData, "attributes", kept);
    if (attributes == nullptr) return false;

    work.authors = creatorsOf(read, *attributes, *kept);
    Json* keptTypes = nullptr;
    if (const Json* types = read.object(*attributes, *kept, "types", keptTypes))
        work.kind = kindOf(read.text(*types, *keptTypes, "resourceTypeGeneral"));
    work.title = firstOfType(read, *attributes, *kept, "titles", "title", "titleType", {});
    Json* keptContainer = nullptr;
    if (const Json* container = read.object(*attributes, *kept, "container", keptContainer))
        work.container = read.text(*container, *keptContainer, "title");
    // Without a usable year the dates are not read, and month and day stay as `work` had them.
    if (std::optional<long long> year = yearOf(read, *attributes, *kept)) {
        work.year = static_cast<int>(*year);
        const std::string issued = firstOfType(read, *attributes, *kept, "dates", "date", "dateType", "Issued");
        work.month = partOf(issued, 5, 12);
        // A day counts only with its month: "2021-13-05" gives month 0, and so day 0 although "05"
        // would parse.
        work.day = work.month > 0 ? partOf(issued, 8, 31) : 0;
    }
    work.doi = read.text(*attributes, *kept, "doi");
    work.url = read.text(*attributes, *kept, "url");
    work.keywords = subjectsOf(read, *attributes, *kept);
    work.abstract = firstOfType(read, *attributes, *kept, "descriptions", "description", "descriptionType", "Abstract");
    // The mark covers all the reads above, so one field of the wrong type refuses the record.
    // `work` and the kept answer may be partly filled by then.
    return !read.wrongShape();
}

}  // namespace feedbib::enrich
