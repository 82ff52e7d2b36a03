/*
 * Feeds single lines to parsePubMedCitation and expects either every part of the citation split
 * out or, for a line of another form, no value at all.
 */
#include "profiles/pubmed_citation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::profiles {
namespace {

TEST(PubMedCitation, ReadsEachPartWhereGiven) {
    // A part the line lacks is 0 or empty, not a failure: "2023;120(5):e2200001120" has month and
    // day 0 and no last page. Text after the pages, such as the doi or "eCollection 2026", must
    // not change any part.
    const std::pair<std::string, std::optional<PubMedCitation>> cases[] = {
        {"Genome Biol. 2026 Aug 28;27(1):369. doi: 10.1186/x. eCollection 2026. Online ahead of print.",
         PubMedCitation{"Genome Biol", 2026, 8, 28, "27", "1", "369", ""}},
        {"Sleep. 2024 Mar 4:zsae001. doi: 10.1093/sleep/zsae001. Online ahead of print.",
         PubMedCitation{"Sleep", 2024, 3, 4, "", "", "zsae001", ""}},
        {"Nature. 2024 Mar;627(8002):123-130. doi: 10.1038/x.", PubMedCitation{"Nature", 2024, 3, 0, "627", "8002", "123", "130"}},
        {"J Sleep Res. 2024 Feb 12:e14150.", PubMedCitation{"J Sleep Res", 2024, 2, 12, "", "", "e14150", ""}},
        {"Proc Natl Acad Sci U S A. 2023;120(5):e2200001120.",
         PubMedCitation{"Proc Natl Acad Sci U S A", 2023, 0, 0, "120", "5", "e2200001120", ""}},
        // Lines of other forms.
        {"We studied sleep. 2020 was a hard year for it.", std::nullopt},
        {"Nature Chemistry, Published online: 2021-03-01; doi:10.1038/x", std::nullopt},
        {"Volume 28, Issue 4, October-December 2019, Page 767-777", std::nullopt},
        {"Sleep 2024 Mar 4", std::nullopt},
        {"", std::nullopt},
    };
    // Comparing whole optionals makes a wrongly accepted line fail too, and EXPECT lets the
    // remaining cases run.
    for (const auto& [line, expected] : cases) EXPECT_EQ(parsePubMedCitation(line), expected) << line;
}

}  // namespace
}  // namespace feedbib::profiles
