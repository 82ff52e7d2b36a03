// Publication dates in the forms feeds write them: ISO 8601 and its shorter
// forms, RFC 822 with or without the weekday, and "16 March 2021". A date
// is taken as written, in its own time zone, never converted; nothing
// depends on the locale. Relies only on the standard library.
#pragma once

#include <optional>
#include <string_view>

namespace feedbib::record {

struct PublicationDate {
    int year = 0;
    int month = 0;  // 1 to 12; 0 when the text gives only the year
    int day = 0;    // 1 to 31; 0 when the text gives no day
    bool operator==(const PublicationDate&) const = default;
};

// The year, month and day a date text gives. Nothing when the text is not a
// date in one of the forms read.
std::optional<PublicationDate> parsePublicationDate(std::string_view text);

}  // namespace feedbib::record
