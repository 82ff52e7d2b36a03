// The metadata that some large publishers put only in an item's
// description, as lines of text: ScienceDirect's publication date, source
// and authors paragraphs, ACS's journal and DOI lines. A profile is
// recognised by the shape of those lines, never by a host name. Relies on
// the HTML reader of the platform layer and on the name, date and
// identifier readers of citation mode.
#pragma once

#include "record/citation.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::profiles {

// What a profile's lines give; a field a profile does not give stays empty.
struct ProfileFields {
    std::vector<record::Person> authors;
    bool authorsGiven = false;  // an authors line was there, even an empty one
    std::string journal, volume, number, firstPage, lastPage, doi;
    int year = 0, month = 0;  // 0: not given
    bool operator==(const ProfileFields&) const = default;
};

// The fields of the first profile whose shape the description's markup
// (read as HTML, one line per block) has. Nothing when it has none, or
// when the markup cannot be read.
std::optional<ProfileFields> readPublisherProfile(std::string_view descriptionHtml);

// True when the description's markup has a profile's shape and every line
// it shows is one of that profile's lines: it holds metadata and no
// abstract.
bool isProfileText(std::string_view descriptionHtml);

}  // namespace feedbib::profiles
