// RSC descriptions: the journal and the year (with the volume and pages
// once the article is in an issue), the DOI and the article's type, the
// authors, then the abstract:
//   <b>Example Commun.</b>, 2021, Accepted Manuscript
//   <b>DOI</b>: 10.1039/D1EX00001A, Communication
//   Ana Example, Bo Example
//   An invented salt...
// An open-access article has "Open Access" and its licence's sentence
// ("This article is licensed under a Creative Commons Attribution 3.0
// Unported Licence.") before the authors, and an article not yet in an
// issue "To cite this article before page numbers are assigned, use the
// DOI form of citation above." after the abstract; those lines go too.

#include "publisher_profile.hpp"

#include "name_text.hpp"
#include "record/identifiers.hpp"
#include "record/page_range.hpp"
#include "record/person_names.hpp"
#include "record/text_scan.hpp"

#include "text/text.hpp"

#include <string>
#include <vector>

namespace feedbib::profiles {

namespace {

// "Example Commun., 2021, Accepted Manuscript", "Example Commun., 2021,
// 57, 1234-1237": the journal, the year, then the volume and pages, or
// the state of the article.
bool readJournalAndYear(std::string_view value, ProfileFields& fields) {
    std::vector<std::string_view> parts = record::commaParts(value);
    if (parts.size() < 2 || !isNameText(parts[0]) || parts[1].size() != 4 || !record::isAllDigits(parts[1]))
        return false;
    ProfileFields read;
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        if (text::namesEqual(part, "Accepted Manuscript") || text::namesEqual(part, "Advance Article")) continue;
        if (i == 2 && record::isAllDigits(part)) {
            read.volume = part;
        } else if (std::optional<record::PageRange> pages = record::parsePageRange(part); pages && i == 3) {
            read.firstPage = std::move(pages->first);
            read.lastPage = std::move(pages->last);
        } else {
            return false;
        }
    }
    fields.journal = parts[0];
    fields.year = std::stoi(std::string(parts[1]));
    fields.volume = std::move(read.volume);
    fields.firstPage = std::move(read.firstPage);
    fields.lastPage = std::move(read.lastPage);
    return true;
}

// "10.1039/D1EX00001A, Communication": the DOI, then the article's type.
bool readDoi(std::string_view value, ProfileFields& fields) {
    std::string doi = record::doiFromText(record::commaParts(value).front());
    if (doi.empty()) return false;
    fields.doi = std::move(doi);
    return true;
}

// The longest authors line, in bytes; a longer third line is a paragraph.
constexpr std::size_t longestAuthors = 1000;

bool readAuthors(std::string_view value, ProfileFields& fields) {
    if (value.size() > longestAuthors || value.ends_with('.') || !isNameText(value)) return false;
    std::vector<record::Person> persons = record::parsePersons(value);
    if (persons.empty()) return false;
    fields.authors = std::move(persons);
    fields.authorsGiven = true;
    return true;
}

// A line that says something of the article but gives no field.
bool readNothing(std::string_view, ProfileFields&) { return true; }

bool readOpenAccess(std::string_view value, ProfileFields&) { return value.empty(); }

constexpr ProfileLine rscLines[] = {
    {"", LinePlacement::firstLine, isRequired, !isCited, readJournalAndYear},
    {"DOI:", LinePlacement::anywhere, isRequired, !isCited, readDoi},
    {"Open Access", LinePlacement::anywhere, !isRequired, !isCited, readOpenAccess},
    {"This article is licensed under a Creative Commons", LinePlacement::anywhere, !isRequired, !isCited, readNothing},
    {"", LinePlacement::afterLinesRead, !isRequired, !isCited, readAuthors},
    {"To cite this article before page numbers are assigned", LinePlacement::anywhere, !isRequired, !isCited,
     readNothing},
};

}  // namespace

// The journal's line and the DOI's, and the authors after them.
const PublisherProfile rscProfile{"RSC", rscLines, 2};

}  // namespace feedbib::profiles
