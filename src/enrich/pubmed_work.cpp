// A PubMed summary: one document of E-utilities' esummary (db=pubmed,
// retmode=json), {"result": {"uids": [PMID], PMID: {...}}}.
#include "registry_readers.hpp"

#include <cctype>
#include <charconv>
#include <string_view>

namespace feedbib::enrich {

namespace {

// "Smith JA" as a person: the family name, and the initials as "J. A.";
// a collective name as a group.
record::Person personOf(const std::string& name, bool collective) {
    if (collective) return record::Person{name, {}, {}, true};
    // The split is at the last blank, so a family name of several words stays whole: "van der Berg
    // JA" gives "van der Berg" and "J. A.".
    std::size_t last = name.rfind(' ');
    if (last == std::string::npos) return record::Person{name, {}, {}, false};
    std::string_view initials = std::string_view(name).substr(last + 1);
    // A last word with anything but capitals is not read as initials, and the whole name then
    // stands as the family name. The cast is needed because isupper is undefined for negative
    // values.
    for (char c : initials)
        if (!std::isupper(static_cast<unsigned char>(c))) return record::Person{name, {}, {}, false};
    record::Person person;
    person.family = name.substr(0, last);
    for (char c : initials) {
        if (!person.given.empty()) person.given += ' ';
        person.given += c;
        person.given += '.';
    }
    return person;
}

// MEDLINE's page range, "123-9" for 123 to 129: the last page in full.
void readPages(const std::string& pages, WorkRecord& work) {
    std::size_t dash = pages.find('-');
    // Without a dash, or with one at either end, there is no range to split: "e1234" goes into
    // firstPage as it is.
    if (dash == std::string::npos || dash == 0 || dash + 1 == pages.size()) {
        work.firstPage = pages;
        return;
    }
    work.firstPage = pages.substr(0, dash);
    std::string last = pages.substr(dash + 1);
    // A shorter last page borrows the leading characters it lacks from the first: for "1123-34",
    // two characters are missing, "11" is put before "34", and the last page is "1134".
    if (last.size() < work.firstPage.size())
        last = work.firstPage.substr(0, work.firstPage.size() - last.size()) + last;
    // A range of one page, "27-27", leaves lastPage empty.
    if (last != work.firstPage) work.lastPage = std::move(last);
}

constexpr std::string_view monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "2021 Mar 5", "2021 Mar", "2021 Mar-Apr", "2021": year, month, day.
void readDate(std::string_view date, WorkRecord& work) {
    int year = 0;
    auto [end, error] = std::from_chars(date.data(), date.data() + date.size(), year);
    // Exactly four characters must have been read as the number, which also makes the substr(4)
    // below valid. from_chars accepts a minus sign, so "-123" passes the length test and is
    // stopped by year < 1.
    if (error != std::errc() || end - date.data() != 4 || year < 1) return;
    work.year = year;
    std::string_view rest = date.substr(4);
    if (rest.size() < 4 || rest[0] != ' ') return;
    // Three letters after the blank are compared, so "Mar-Apr" gives March. A season such as
    // "Spring" matches no name and leaves the month 0, and the year stands alone.
    for (std::size_t m = 0; m < 12; ++m)
        if (rest.substr(1, 3) == monthNames[m]) work.month = static_cast<int>(m) + 1;
    // A day needs a blank right after the month and a character behind it; "2021 Mar-Apr" stops
    // here at the dash.
    if (work.month == 0 || rest.size() < 6 || rest[4] != ' ') return;
    int day = 0;
    auto [dayEnd, dayError] = std::from_chars(rest.data() + 5, rest.data() + rest.size(), day);
    // The number must reach the end of the text: "5-12" stops at the dash and gives no day.
    if (dayError == std::errc() && dayEnd == rest.data() + rest.size() && day >= 1 && day <= 31) work.day = day;
}

}  // namespace

bool readPubmedSummary(const Json& answer, Json* keptAnswer, WorkRecord& work) {
    if (!answer.is_object()) return false;
    FieldReader read(keptAnswer != nullptr);
    Json unkept;
    // `top` needs something to refer to when no copy is wanted; the reader then writes nothing to
    // it.
    Json& top = keptAnswer != nullptr ? *keptAnswer : unkept;
    Json* keptResult = nullptr;
    const Json* result = read.object(answer, top, "result", keptResult);
    if (result == nullptr) return false;
    // The uids come first because the summary sits under its PMID as the key. An answer for no
    // work, or for several, is refused.
    std::vector<std::string> uids = read.texts(*result, *keptResult, "uids");
    if (uids.size() != 1) return false;
    Json* kept = nullptr;
    const Json* summary = read.object(*result, *keptResult, uids.front().c_str(), kept);
    // E-utilities puts an "error" member into the summary of a PMID it cannot serve.
    if (summary == nullptr || summary->contains("error")) return false;

    work.pmid = read.text(*summary, *kept, "uid");
    Json* keptAuthors = nullptr;
    if (const Json* authors = read.array(*summary, *kept, "authors", keptAuthors)) {
        for (const Json& author : *authors) {
            if (!author.is_object()) {
                // Reading goes on after the break; the flag makes the return at the end refuse the
                // whole answer.
                read.markWrong();
                break;
            }
            Json keptAuthor = Json::object();
            std::string name = read.text(author, keptAuthor, "name");
            std::string type = read.text(author, keptAuthor, "authtype");
            // An author without a name is left out of the record and the copy alike, so both still
            // agree.
            if (name.empty()) continue;
            read.append(keptAuthors, std::move(keptAuthor));
            work.authors.push_back(personOf(name, type == "CollectiveName"));
        }
    }
    work.kind = record::WorkKind::article;
    work.title = read.text(*summary, *kept, "title");
    // PubMed ends titles with a full stop, which a citation's title does without. The copy keeps
    // it, and reading the copy drops it again.
    if (!work.title.empty() && work.title.back() == '.') work.title.pop_back();
    work.container = read.text(*summary, *kept, "fulljournalname");
    if (work.container.empty()) work.container = read.text(*summary, *kept, "source");
    work.volume = read.text(*summary, *kept, "volume");
    work.number = read.text(*summary, *kept, "issue");
    readPages(read.text(*summary, *kept, "pages"), work);
    readDate(read.text(*summary, *kept, "pubdate"), work);
    work.issn = read.text(*summary, *kept, "issn");
    if (work.issn.empty()) work.issn = read.text(*summary, *kept, "essn");
    Json* keptIds = nullptr;
    if (const Json* ids = read.array(*summary, *kept, "articleids", keptIds)) {
        for (const Json& id : *ids) {
            if (!id.is_object()) {
                read.markWrong();
                break;
            }
            Json keptId = Json::object();
            const std::string type = read.text(id, keptId, "idtype");
            // The type is tested before the value is read, so an identifier of another type can
            // hold a value of any shape, and stays out of the copy.
            if (type != "doi" && type != "pmc") continue;
            std::string value = read.text(id, keptId, "value");
            if (value.empty()) continue;
            // When a type comes twice, the later value replaces the earlier one.
            read.append(keptIds, std::move(keptId));
            (type == "doi" ? work.doi : work.pmcid) = std::move(value);
        }
    }
    // This one test covers the reads above. On false, `work` may be partly filled and is not to be
    // used.
    return !read.wrongShape() && !work.pmid.empty();
}

}  // namespace feedbib::enrich
