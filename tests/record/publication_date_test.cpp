/*
 * Checks that dates in the forms feeds use become a year, month and day, and that other texts are
 * refused. A table pairs each text with an optional date, and one loop compares it with what
 * parsePublicationDate returns. A printer for the date type makes failures readable.
 */
#include "record/publication_date.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace feedbib::record {

// GoogleTest finds this by argument-dependent lookup, which doesn't look into an unnamed
// namespace, so it must stay outside the one below. Numbers aren't padded: March 2021 prints as
// 2021-3-0.
void PrintTo(const PublicationDate& date, std::ostream* out) { *out << date.year << "-" << date.month << "-" << date.day; }

namespace {

// A month or day of 0 means that the text didn't give it, so "2021" is {2021, 0, 0}, a date and
// not a refusal.
struct DateCase {
    std::string text;
    std::optional<PublicationDate> date;  // nothing: the text is refused
};

constexpr std::nullopt_t refused = std::nullopt;

// The day is kept as written: "2019-02-28T23:30:00-05:00" is already 1 March in UTC but must give
// 28 February. A time is still checked though it isn't returned, so hour 25 refuses the whole
// text.
TEST(PublicationDate, ReadsTheFormsFeedsWriteAndRefusesTheRest) {
    const DateCase cases[] = {
        // ISO 8601 and its shorter forms.
        {"2021", PublicationDate{2021, 0, 0}},
        {"2021-03", PublicationDate{2021, 3, 0}},
        {"2021-03-05", PublicationDate{2021, 3, 5}},
        {"2021-03-05T10:00:00Z", PublicationDate{2021, 3, 5}},
        {"2021-03-05T10:00Z", PublicationDate{2021, 3, 5}},
        {"2021-03-05T10:00:00.123+05:30", PublicationDate{2021, 3, 5}},
        {"2021-03-05 10:00:00", PublicationDate{2021, 3, 5}},
        {"2021-12-31Z", PublicationDate{2021, 12, 31}},
        // Atypon: a date with its offset and no time.
        {"2018-12-17-08:00", PublicationDate{2018, 12, 17}},
        // The date as written, never moved into another zone.
        {"2019-03-01T00:00:00+0100", PublicationDate{2019, 3, 1}},
        {"2019-02-28T23:30:00-05:00", PublicationDate{2019, 2, 28}},
        {"Fri, 01 Mar 2024 00:30:00 +0100", PublicationDate{2024, 3, 1}},
        {"Thu, 29 Feb 2024 23:30:00 -0500", PublicationDate{2024, 2, 29}},
        {"2020-02-29", PublicationDate{2020, 2, 29}},
        // RFC 822, with and without the weekday, time and zone.
        {"Fri, 05 Mar 2021 05:00:00 GMT", PublicationDate{2021, 3, 5}},
        {"Fri, 5 Mar 2021 05:00:00 +0000", PublicationDate{2021, 3, 5}},
        {"Thu, 31 Dec 2020 23:59 EST", PublicationDate{2020, 12, 31}},
        {"05 Mar 2021 05:00:00 GMT", PublicationDate{2021, 3, 5}},
        {"Friday, 05 March 2021", PublicationDate{2021, 3, 5}},
        {"05 Mar 2021", PublicationDate{2021, 3, 5}},
        // Day, month name and year; month name and year; any letter case.
        {"16 March 2021", PublicationDate{2021, 3, 16}},
        {"1 SEPTEMBER 2020", PublicationDate{2020, 9, 1}},
        {"3 Sept. 2020", PublicationDate{2020, 9, 3}},
        {"March 2021", PublicationDate{2021, 3, 0}},
        {"dec 1999", PublicationDate{1999, 12, 0}},
        {"  16 May 2021\n", PublicationDate{2021, 5, 16}},
        // Refused: impossible months, days and years, other shapes.
        {"", refused},
        {"   ", refused},
        {"2021-13", refused},
        {"2021-00", refused},
        {"2021-02-29", refused},
        {"2021-04-31", refused},
        {"2021-3-5", refused},
        {"0999", refused},
        {"10000", refused},
        {"21-03-05", refused},
        {"2021/03/05", refused},
        {"2021-03-05T25:00:00Z", refused},
        {"2021-03-05Tnoon", refused},
        {"2021-03-05 and more", refused},
        {"32 Mar 2021", refused},
        {"0 Mar 2021", refused},
        {"Fri, 05 Mar 21 05:00:00 GMT", refused},
        {"05 Smarch 2021", refused},
        {"Marc 2021", refused},
        {"March", refused},
        {"Available online 16 March 2021", refused},
        {"yesterday", refused},
    };
    // Optionals are equal when both are empty or both hold equal dates, so this one comparison
    // covers refusals and values alike.
    for (const DateCase& c : cases) EXPECT_EQ(parsePublicationDate(c.text), c.date) << "text: '" << c.text << "'";
}

}  // namespace
}  // namespace feedbib::record
