// PubMed's citation line, which its search feeds put before an item's
// abstract: "Genome Biol. 2026 Aug 28;27(1):369. doi: 10.1186/x. eCollection
// 2026. Online ahead of print.", "Sleep. 2024 Mar 4:zsae001. doi: ...". It
// gives the journal's abbreviation, the date, the volume, the issue and the
// pages or the article number. Internal to citation mode; relies on the
// date reader and the page ranges of the record.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::profiles {

struct PubMedCitation {
    std::string journal;  // the abbreviation: "Genome Biol"
    int year = 0, month = 0, day = 0;
    std::string volume, number, firstPage, lastPage;
    bool operator==(const PubMedCitation&) const = default;
};

// The parts of a line in PubMed's form: the abbreviation and a period,
// then "YEAR [Mon [DAY]]", then ";VOLUME[(ISSUE)]" and ":PAGES", each where
// given, then a period and anything (the DOI, "eCollection", "Online
// ahead of print"). Nothing for a line of another form.
std::optional<PubMedCitation> parsePubMedCitation(std::string_view line);

}  // namespace feedbib::profiles
