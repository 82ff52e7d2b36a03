// Beilstein descriptions: a line that cites the article, whose pages are
// its own (the elements give its article number as the first page):
//   Example J. Chem. 2021, 17, 671–677. doi:10.1234/ejc.17.56

#include "publisher_profile.hpp"

#include "name_text.hpp"
#include "record/identifiers.hpp"
#include "record/page_range.hpp"
#include "record/text_scan.hpp"

#include <string>

namespace feedbib::profiles {

namespace {

// Takes a citation line apart from its end towards its start: the DOI, the pages, the volume, the
// year, and what is left is the journal. A part without its expected form refuses the whole line,
// and the fields are written only after the last check, so a refused line leaves them as they
// were.
bool readCitation(std::string_view value, ProfileFields& fields) {
    std::size_t doiAt = record::findIgnoringCase(value, "doi:");
    if (doiAt == std::string_view::npos) return false;
    // The DOI ends the line.
    std::string_view identifier = record::trimmedText(value.substr(doiAt + 4));
    if (identifier.find(' ') != std::string_view::npos) return false;
    std::string doi = record::doiFromText(identifier);
    std::string_view cited = record::trimmedText(value.substr(0, doiAt));
    if (doi.empty() || !cited.ends_with('.')) return false;
    cited = record::trimmedText(cited.substr(0, cited.size() - 1));
    // "Journal Year, Volume, Pages"
    std::size_t second = cited.rfind(',');
    if (second == std::string_view::npos) return false;
    // Counting commas from the right leaves any further comma in the journal part.
    std::size_t first = cited.rfind(',', second - 1);
    // With the comma at 0, `second - 1` wraps round and the search finds that same comma again, so
    // the length of the volume below would wrap too.
    if (first == std::string_view::npos || second == 0) return false;
    std::string_view journalYear = record::trimmedText(cited.substr(0, first));
    std::string_view volume = record::trimmedText(cited.substr(first + 1, second - first - 1));
    std::optional<record::PageRange> pages = record::parsePageRange(record::trimmedText(cited.substr(second + 1)));
    // The last blank parts the year from a name that has blanks itself: "Example J. Chem. 2021"
    // gives "Example J. Chem." and "2021".
    std::size_t blank = journalYear.rfind(' ');
    if (blank == std::string_view::npos || !pages || !record::isAllDigits(volume) || volume.empty()) return false;
    std::string_view year = journalYear.substr(blank + 1);
    std::string_view journal = record::trimmedText(journalYear.substr(0, blank));
    if (year.size() != 4 || !record::isAllDigits(year) || !isNameText(journal)) return false;
    fields.journal = journal;
    // Cannot throw, since the year is known to be four digits.
    fields.year = std::stoi(std::string(year));
    fields.volume = volume;
    fields.firstPage = std::move(pages->first);
    fields.lastPage = std::move(pages->last);
    fields.doi = std::move(doi);
    fields.pagesFirst = true;
    return true;
}

constexpr ProfileLine beilsteinLines[] = {
    {"", LinePlacement::anywhere, isRequired, !isCited, readCitation, "doi:"},
};

}  // namespace

const PublisherProfile beilsteinProfile{"Beilstein", beilsteinLines, 1};

}  // namespace feedbib::profiles
