// ScienceDirect (Elsevier) descriptions: three paragraphs,
//   Publication date: [Available online ]16 March 2021
//   Source: Tetrahedron Letters, Volume 67[, Issue 3][, Pages 101-110]
//   Author(s): A, B, C
// the source line's parts after the journal each led by a word of its own
// ("Volume", "Issue", "Pages", "Article", ...).

#include "publisher_profile.hpp"

#include "record/person_names.hpp"
#include "record/publication_date.hpp"
#include "name_text.hpp"
#include "record/page_range.hpp"
#include "record/text_scan.hpp"

#include <string>

namespace feedbib::profiles {

namespace {

bool readVolume(std::string_view value, ProfileFields& fields) {
    if (!record::holdsDigit(value)) return false;
    fields.volume = value;
    return true;
}

bool readIssue(std::string_view value, ProfileFields& fields) {
    if (!record::holdsDigit(value)) return false;
    fields.number = value;
    return true;
}

bool readPages(std::string_view value, ProfileFields& fields) {
    std::optional<record::PageRange> pages = record::parsePageRange(value);
    if (!pages) return false;
    fields.firstPage = std::move(pages->first);
    fields.lastPage = std::move(pages->last);
    return true;
}

bool readArticleNumber(std::string_view value, ProfileFields& fields) {
    if (!record::isPageText(value)) return false;
    fields.firstPage = value;
    fields.lastPage.clear();
    return true;
}

// A part of the source line that gives nothing a citation keeps, but
// marks where the journal's name ends ("Part A", "In press, corrected
// proof").
bool readNothing(std::string_view, ProfileFields&) { return true; }

// One part of the source line after the journal: a leading word, a blank,
// the value.
struct SourcePart {
    std::string_view word;
    bool (*read)(std::string_view value, ProfileFields& fields);
};

constexpr SourcePart sourceParts[] = {
    {"Volume", readVolume},
    {"Volumes", readVolume},
    {"Issue", readIssue},
    {"Issues", readIssue},
    {"Pages", readPages},
    {"Page", readPages},
    {"Article", readArticleNumber},
    {"Part", readNothing},
    {"Supplement", readNothing},
    {"In press", readNothing},
    {"Journal pre-proof", readNothing},
};

// Reads one part; false when it is none of the parts above. A part led by
// one of their words is one of them even when its value gives nothing
// ("Pages n/a").
bool readSourcePart(std::string_view part, ProfileFields& fields) {
    for (const SourcePart& kind : sourceParts) {
        std::string_view value = part;
        if (!record::consumePrefix(value, kind.word)) continue;
        if (!value.empty() && !record::isAsciiSpace(value.front())) continue;
        kind.read(record::trimmedText(value), fields);
        return true;
    }
    return false;
}

// "Tetrahedron Letters, Volume 67, Issue 3, Pages 101-110": the journal is
// every part before the first that reads as one of the parts above.
bool readSource(std::string_view value, ProfileFields& fields) {
    ProfileFields read;
    std::size_t journalEnd = value.size();
    bool inJournal = true;
    for (std::size_t start = 0; start <= value.size();) {
        std::size_t comma = std::min(value.find(',', start), value.size());
        std::string_view part = record::trimmedText(value.substr(start, comma - start));
        if (readSourcePart(part, read)) {
            if (inJournal) journalEnd = start == 0 ? 0 : start - 1;
            inJournal = false;
        }
        start = comma + 1;
    }
    std::string_view journal = record::trimmedText(value.substr(0, journalEnd));
    if (!isNameText(journal)) return false;
    fields.journal = journal;
    fields.volume = std::move(read.volume);
    fields.number = std::move(read.number);
    fields.firstPage = std::move(read.firstPage);
    fields.lastPage = std::move(read.lastPage);
    return true;
}

// "16 March 2021", "Available online 16 March 2021", "March 2021". A date
// that does not read leaves the fields as they are; the line is still the
// profile's.
bool readPublicationDate(std::string_view value, ProfileFields& fields) {
    if (record::consumePrefix(value, "Available online")) record::skipSpace(value);
    if (std::optional<record::PublicationDate> date = record::parsePublicationDate(value)) {
        fields.year = date->year;
        fields.month = date->month;
        fields.day = date->day;
    }
    return true;
}

// "A, B, C"; an empty value names nobody.
bool readAuthors(std::string_view value, ProfileFields& fields) {
    fields.authors = record::parsePersons(value);
    fields.authorsGiven = true;
    return true;
}

constexpr ProfileLine scienceDirectLines[] = {
    {"Publication date:", LinePlacement::anywhere, !isRequired, !isCited, readPublicationDate},
    {"Source:", LinePlacement::anywhere, isRequired, !isCited, readSource},
    {"Author(s):", LinePlacement::anywhere, !isRequired, !isCited, readAuthors},
};

}  // namespace

// The source line, and the date or the authors beside it.
const PublisherProfile scienceDirectProfile{"ScienceDirect", scienceDirectLines, 2};

}  // namespace feedbib::profiles
