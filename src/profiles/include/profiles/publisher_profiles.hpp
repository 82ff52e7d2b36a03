// The metadata that some large publishers put only in an item's
// description, as lines of text: ScienceDirect's publication date, source
// and authors paragraphs, ACS's journal and DOI lines, RSC's journal, DOI
// and authors lines, Beilstein's citation line. A profile is
// recognised by the shape of those lines, never by a host name. Relies on
// the shown text of the HTML reader (the description parsed once, for
// every reading of it) and on the name, date and identifier readers of
// citation mode.
#pragma once

#include "html/shown_text.hpp"
#include "record/citation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace feedbib::profiles {

// What a profile's lines give; a field a profile does not give stays empty.
struct ProfileFields {
    std::vector<record::Person> authors;
    bool authorsGiven = false;  // an authors line was there, even an empty one
    std::string journal, volume, number, firstPage, lastPage, doi;
    int year = 0, month = 0, day = 0;  // 0: not given
    // The pages are the article's own, before a number the elements give
    // as its first page (Beilstein's article numbers).
    bool pagesFirst = false;
    bool operator==(const ProfileFields&) const = default;
};

// True when the description's markup holds what some profile's shape
// needs in the markup itself: the first word of the label of each of its
// required lines ("Source" of "Source:"), and a <cite> element for a line
// that one shows. A description for which it is false has no profile's
// shape, and need not be read for one.
bool mayHoldProfile(std::string_view descriptionHtml);

// The fields of the first profile whose shape the description has, one
// line of `shown` (what its markup shows) after another. Nothing when it
// has none.
std::optional<ProfileFields> readPublisherProfile(std::string_view descriptionHtml, const html::ShownText& shown);

// True when the description has a profile's shape and every line it shows
// is one of that profile's lines: it holds metadata and no abstract.
bool isProfileText(std::string_view descriptionHtml, const html::ShownText& shown);

// All that the first profile of the description's shape reads: its
// fields, whether the description is only its lines, and where those lines
// stand in `shown` (begin and end offsets; the rest of the description is
// its abstract). Nothing when it has no profile's shape.
struct ProfileReading {
    ProfileFields fields;
    bool onlyProfileLines = false;
    std::vector<std::pair<std::size_t, std::size_t>> lines;
};
std::optional<ProfileReading> readProfile(std::string_view descriptionHtml, const html::ShownText& shown);

}  // namespace feedbib::profiles
