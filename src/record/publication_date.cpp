// Dates read by a small scanner over the text, one reading per form, tried
// in order; the first that takes the whole text gives the date. Month names
// are data, compared in ASCII letter case, so nothing depends on a locale.
#include "record/publication_date.hpp"

#include "text/ascii.hpp"

#include <array>

namespace feedbib::record {
namespace {

using text::equalsIgnoringAsciiCase;

constexpr int earliestYear = 1000;
constexpr int latestYear = 9999;

struct MonthName {
    std::string_view full;
    std::string_view abbreviation;
};

constexpr std::array<MonthName, 12> monthNames = {{
    {"january", "jan"},
    {"february", "feb"},
    {"march", "mar"},
    {"april", "apr"},
    {"may", "may"},
    {"june", "jun"},
    {"july", "jul"},
    {"august", "aug"},
    {"september", "sep"},
    {"october", "oct"},
    {"november", "nov"},
    {"december", "dec"},
}};

constexpr std::string_view weekdayNames[][2] = {
    {"monday", "mon"}, {"tuesday", "tue"},  {"wednesday", "wed"}, {"thursday", "thu"},
    {"friday", "fri"}, {"saturday", "sat"}, {"sunday", "sun"},
};

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// A cursor over the text; each step takes what it reads or, failing, takes
// nothing and says so.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ == text_.size(); }

    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }

    // One or more blanks.
    bool blanks() {
        std::size_t start = at_;
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
        return at_ > start;
    }

    // A number of `min` to `max` digits.
    std::optional<int> number(std::size_t min, std::size_t max) {
        std::size_t start = at_;
        int value = 0;
        while (at_ < text_.size() && at_ - start < max && isDigit(text_[at_]))
            value = value * 10 + (text_[at_++] - '0');
        if (at_ - start < min || (at_ < text_.size() && isDigit(text_[at_]))) {
            at_ = start;
            return std::nullopt;
        }
        return value;
    }

    // Exactly `count` digits, whatever follows them ("+0100" holds two
    // such numbers).
    std::optional<int> digits(std::size_t count) {
        if (text_.size() - at_ < count) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!isDigit(text_[at_ + i])) return std::nullopt;
            value = value * 10 + (text_[at_ + i] - '0');
        }
        at_ += count;
        return value;
    }

    // A run of ASCII letters, possibly empty.
    std::string_view word() {
        std::size_t start = at_;
        while (at_ < text_.size() && isLetter(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }

    // A month's name or its abbreviation (with or without a period); 1 to 12.
    std::optional<int> month() {
        std::size_t start = at_;
        std::string_view name = word();
        for (std::size_t i = 0; i < monthNames.size(); ++i) {
            bool matches = equalsIgnoringAsciiCase(name, monthNames[i].full) ||
                           equalsIgnoringAsciiCase(name, monthNames[i].abbreviation) ||
                           (i == 8 && equalsIgnoringAsciiCase(name, "sept"));
            if (!matches) continue;
            if (name.size() < monthNames[i].full.size()) take('.');
            return static_cast<int>(i) + 1;
        }
        at_ = start;
        return std::nullopt;
    }

    bool weekday() {
        std::size_t start = at_;
        std::string_view name = word();
        for (const auto& day : weekdayNames)
            if (equalsIgnoringAsciiCase(name, day[0]) || equalsIgnoringAsciiCase(name, day[1])) return true;
        at_ = start;
        return false;
    }

    // hh:mm, then :ss and a fraction when there.
    bool timeOfDay() {
        std::size_t start = at_;
        std::optional<int> hour = number(2, 2);
        std::optional<int> minute;
        if (hour && take(':')) minute = number(2, 2);
        if (!minute || *hour > 24 || *minute > 59) {
            at_ = start;
            return false;
        }
        std::size_t beforeSeconds = at_;
        std::optional<int> second;
        if (take(':')) second = number(2, 2);
        if (!second || *second > 60) {
            at_ = beforeSeconds;
            return true;
        }
        if ((take('.') || take(',')) && !number(1, 9)) {
            at_ = start;
            return false;
        }
        return true;
    }

    // An offset from UTC: +hh:mm, +hhmm or +hh, and the same with '-'.
    bool utcOffset() {
        std::size_t start = at_;
        if (!take('+') && !take('-')) return false;
        std::optional<int> hours = digits(2);
        if (hours && *hours <= 23) {
            std::size_t beforeMinutes = at_;
            bool colon = take(':');
            std::optional<int> minutes = digits(2);
            if (minutes && *minutes <= 59) return true;
            at_ = beforeMinutes;
            if (!colon) return true;
        }
        at_ = start;
        return false;
    }

    // Z, an offset, or (RFC 822) a zone's name such as GMT, EST or a
    // military letter.
    bool timeZone() {
        if (utcOffset()) return true;
        std::size_t start = at_;
        std::string_view name = word();
        if (!name.empty() && name.size() <= 5) return true;
        at_ = start;
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// The date when the year, the month (if given) and the day (if given) can
// all be; a day without a month is never given.
std::optional<PublicationDate> checked(std::optional<int> year, std::optional<int> month = std::nullopt,
                                       std::optional<int> day = std::nullopt) {
    if (!year || *year < earliestYear || *year > latestYear) return std::nullopt;
    if (!month) return PublicationDate{*year, 0, 0};
    if (*month < 1 || *month > 12) return std::nullopt;
    if (day && (*day < 1 || *day > daysInMonth(*year, *month))) return std::nullopt;
    return PublicationDate{*year, *month, day ? *day : 0};
}

// ISO 8601: 2021, 2021-03, 2021-03-05, then a time and an offset
// ("2021-03-05T10:00:00Z", "2019-03-01T00:00:00+0100") or an offset alone
// ("2018-12-17-08:00"). The date is the one written, whatever the offset.
std::optional<PublicationDate> readIso8601(Scanner s) {
    std::optional<int> year = s.number(4, 4);
    if (!year) return std::nullopt;
    if (s.atEnd()) return checked(year);
    std::optional<int> month;
    if (s.take('-')) month = s.number(2, 2);
    if (!month) return std::nullopt;
    if (s.atEnd()) return checked(year, month);
    std::optional<int> day;
    if (s.take('-')) day = s.number(2, 2);
    if (!day) return std::nullopt;
    if (s.take('T') || s.take('t') || s.blanks()) {
        if (!s.timeOfDay()) return std::nullopt;
        if (!s.take('Z') && !s.take('z')) s.utcOffset();
    } else if (!s.take('Z')) {
        s.utcOffset();
    }
    if (!s.atEnd()) return std::nullopt;
    return checked(year, month, day);
}

// RFC 822 and its kin: "Fri, 05 Mar 2021 05:00:00 GMT", "5 Mar 2021",
// "16 March 2021": a weekday if any, the day, the month's name, the year,
// then a time and a zone if any.
std::optional<PublicationDate> readDayMonthYear(Scanner s) {
    if (s.weekday()) {
        if (!s.take(',') && !s.blanks()) return std::nullopt;
        s.blanks();
    }
    std::optional<int> day = s.number(1, 2);
    if (!day) return std::nullopt;
    s.blanks();
    std::optional<int> month = s.month();
    if (!month || !s.blanks()) return std::nullopt;
    std::optional<int> year = s.number(4, 4);
    if (!year) return std::nullopt;
    if (s.blanks() && s.timeOfDay() && s.blanks()) s.timeZone();
    s.blanks();
    if (!s.atEnd()) return std::nullopt;
    return checked(year, month, day);
}

// "March 2021", "Mar 2021".
std::optional<PublicationDate> readMonthYear(Scanner s) {
    std::optional<int> month = s.month();
    if (!month || !s.blanks()) return std::nullopt;
    std::optional<int> year = s.number(4, 4);
    if (!year || !s.atEnd()) return std::nullopt;
    return checked(year, month);
}

constexpr std::optional<PublicationDate> (*dateForms[])(Scanner) = {
    readIso8601,
    readDayMonthYear,
    readMonthYear,
};

std::string_view withoutOuterBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<PublicationDate> parsePublicationDate(std::string_view text) {
    text = withoutOuterBlanks(text);
    for (auto read : dateForms)
        if (std::optional<PublicationDate> date = read(Scanner(text))) return date;
    return std::nullopt;
}

}  // namespace feedbib::record
