// ACS descriptions: the journal in a <cite> element, then the DOI,
//   Journal of the American Chemical Society
//   DOI: 10.1021/jacs.1c00666
// (then, often, a table-of-contents image, which shows no text).

#include "publisher_profile.hpp"

#include "record/identifiers.hpp"
#include "name_text.hpp"

#include <algorithm>
#include <cstddef>

namespace feedbib::profiles {

namespace {

// The longest journal name a cite line holds, in words; a longer first
// line is a paragraph of text, not a name.
constexpr std::size_t longestName = 20;

bool readJournal(std::string_view value, ProfileFields& fields) {
    std::size_t words = 1 + static_cast<std::size_t>(std::count(value.begin(), value.end(), ' '));
    if (words > longestName || !isNameText(value)) return false;
    fields.journal = value;
    return true;
}

bool readDoi(std::string_view value, ProfileFields& fields) {
    std::string doi = record::doiFromText(value);
    if (doi.empty()) return false;
    fields.doi = std::move(doi);
    return true;
}

constexpr ProfileLine acsLines[] = {
    {"DOI:", LinePlacement::anywhere, isRequired, !isCited, readDoi},
    {"", LinePlacement::firstLine, isRequired, isCited, readJournal},
};

}  // namespace

const PublisherProfile acsProfile{"ACS", acsLines, 2};

}  // namespace feedbib::profiles
