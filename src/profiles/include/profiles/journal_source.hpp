// The journal an item is from, read from its dc:source: a plain name, or a
// citation string that also gives the year, volume, issue, first page or
// DOI. Relies on the identifier and date readers of citation mode.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::profiles {

struct JournalSource {
    std::string journal;
    int year = 0;  // 0: not given
    std::string volume, number, firstPage, doi;
    std::string lastPage;  // empty unless the source gives a page range
    bool operator==(const JournalSource&) const = default;
};

// What a dc:source value gives. A plain name gives the journal alone; the
// citation forms give their parts as well:
//   "Beilstein Journal of Organic Chemistry 2021 17:56"   name year volume:page
//   "Some Journal 2021 17(3):56-70"                       name year volume(issue):pages
//   "The Journal of Pediatrics 203, (2018)"               name volume, (year)
//   "Some Journal 2021, 17, 56-70"                        name year, volume, pages
//   "Nature Chemistry, Published online: 2021-03-01; | doi:10.1038/..."
// Nothing when the text is empty or is not a name (a URL, a DOI, only
// digits).
std::optional<JournalSource> parseJournalSource(std::string_view dcSource);

}  // namespace feedbib::profiles
