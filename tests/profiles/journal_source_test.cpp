/*
 * Checks how parseJournalSource reads a source text into a journal's name and, where the text
 * follows a known citation form, its year, volume, number, pages and DOI. A text that names no
 * journal gives an empty optional, and a plain name gives the trimmed name with the other fields
 * unset. The helper source() builds the expected values, and describe() prints both sides when a
 * row fails.
 */
#include "profiles/journal_source.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::profiles {
namespace {

struct SourceCase {
    std::string text;
    std::optional<JournalSource> expected;  // nothing: the text names no journal
};

// Builds the expected reading, fields in the order of the struct.
JournalSource source(std::string journal, int year = 0, std::string volume = {}, std::string number = {},
                     std::string firstPage = {}, std::string doi = {}, std::string lastPage = {}) {
    // The values are matched to fields by position, and all but the year are strings, so two
    // swapped strings would still compile and land in the wrong fields. The last page comes after
    // the DOI: a range without a DOI passes an empty string between them, as in "101", "", "110".
    return JournalSource{std::move(journal),   year,           std::move(volume),  std::move(number),
                         std::move(firstPage), std::move(doi), std::move(lastPage)};
}

// Unset strings print as blanks and an unset year as 0, so a name with only the year 2020 reads
// like {Nature Widgets | 2020 | | | - | }.
std::string describe(const std::optional<JournalSource>& s) {
    if (!s) return "nothing";
    return "{" + s->journal + " | " + std::to_string(s->year) + " | " + s->volume + " | " + s->number + " | " +
           s->firstPage + "-" + s->lastPage + " | " + s->doi + "}";
}

TEST(ParseJournalSource, NamesAndCitationForms) {
    // "2019 12(3):101-110" after a name gives year 2019, volume 12, number 3 and pages 101 to 110,
    // while "21 17:56", with a two-digit year, stays part of the name. The published online form
    // is more lenient: with "soon" and "not-a-doi" the name still ends at the comma, and year and
    // DOI stay unset. In "2021 17:56 2021 17:56", taking off the last citation would leave "2021
    // 17:56", which is itself refused as a name.
    const SourceCase cases[] = {
        // A plain name gives the journal alone.
        {"Journal of Invented Chemistry", source("Journal of Invented Chemistry")},
        {"  Journal of Invented Chemistry \n", source("Journal of Invented Chemistry")},
        {"Annals of Widgetry, Series B", source("Annals of Widgetry, Series B")},
        {"Zeitschrift f\xC3\xBCr Beispiele", source("Zeitschrift f\xC3\xBCr Beispiele")},
        {"\xE5\xAE\x9F\xE9\xA8\x93\xE5\xAD\xA6\xE4\xBC\x9A\xE8\xAA\x8C",
         source("\xE5\xAE\x9F\xE9\xA8\x93\xE5\xAD\xA6\xE4\xBC\x9A\xE8\xAA\x8C")},
        // Name, year, volume:page (Beilstein's form), with an issue and a range.
        {"Beilstein Journal of Organic Chemistry 2021 17:56",
         source("Beilstein Journal of Organic Chemistry", 2021, "17", "", "56")},
        {"Journal of Invented Chemistry 2019 12(3):101-110",
         source("Journal of Invented Chemistry", 2019, "12", "3", "101", "", "110")},
        {"Journal of Invented Chemistry 2019 12:e1234",
         source("Journal of Invented Chemistry", 2019, "12", "", "e1234")},
        // Name, volume, (year).
        {"The Journal of Pediatrics 203, (2018)", source("The Journal of Pediatrics", 2018, "203")},
        {"The Journal of Examples 41(2), (1999)", source("The Journal of Examples", 1999, "41", "2")},
        // Name, year, volume, pages: the chemists' citation.
        {"Journal of Invented Chemistry 2021, 86, 1234\xE2\x80\x93"
         "1240",
         source("Journal of Invented Chemistry", 2021, "86", "", "1234", "", "1240")},
        {"Journal of Invented Chemistry 2021, 86(4), 77",
         source("Journal of Invented Chemistry", 2021, "86", "4", "77")},
        // Name, published online, DOI (Nature's form).
        {"Nature Chemistry, Published online: 2021-03-01; | doi:10.1038/s41557-021-00000-0",
         source("Nature Chemistry", 2021, "", "", "", "10.1038/s41557-021-00000-0")},
        {"Nature Widgets, Published online: 2020-12-31; doi:10.1038/s00000-020-00001-2",
         source("Nature Widgets", 2020, "", "", "", "10.1038/s00000-020-00001-2")},
        {"Nature Widgets, Published online: 2020-12-31", source("Nature Widgets", 2020)},
        {"Nature Widgets, Published online: soon; | doi:not-a-doi", source("Nature Widgets")},
        // A form whose parts do not read stays one plain name.
        {"Journal of Invented Chemistry 2021 17:", source("Journal of Invented Chemistry 2021 17:")},
        {"Journal of Invented Chemistry 21 17:56", source("Journal of Invented Chemistry 21 17:56")},
        {"Journal of Invented Chemistry 203, (18)", source("Journal of Invented Chemistry 203, (18)")},
        {"Journal of Invented Chemistry 2021, vol, 56", source("Journal of Invented Chemistry 2021, vol, 56")},
        {"Chemistry: A Journal 2021", source("Chemistry: A Journal 2021")},
        // Not a name: nothing.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"https://www.example-journal.org/", std::nullopt},
        {"www.example-journal.org", std::nullopt},
        {"doi:10.1038/s41557-021-00000-0", std::nullopt},
        {"10.1038/s41557-021-00000-0", std::nullopt},
        {"editor@example-journal.org", std::nullopt},
        {"2021 17:56", std::nullopt},
        {"<b>Journal</b>", std::nullopt},
        {", Published online: 2021-03-01", std::nullopt},
        {"2021 17:56 2021 17:56", std::nullopt},
    };
    for (const SourceCase& c : cases) {
        std::optional<JournalSource> got = parseJournalSource(c.text);
        // Comparing the optionals themselves covers the rows that expect nothing: two empty ones
        // are equal, and an empty one never equals a filled one. A mismatch doesn't stop the loop,
        // so one run reports every failing row.
        EXPECT_EQ(got, c.expected) << "\"" << c.text << "\": got " << describe(got) << ", expected "
                                   << describe(c.expected);
    }
}

}  // namespace
}  // namespace feedbib::profiles
