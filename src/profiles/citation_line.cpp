#include "profiles/citation_line.hpp"

#include "record/publication_date.hpp"
#include "name_text.hpp"
#include "record/text_scan.hpp"

#include "text/text.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace feedbib::profiles {

namespace {

// Parts that are a phrase of their own.
constexpr std::string_view statusParts[] = {"EarlyView", "Early View",   "Accepted Article",
                                            "In press",  "Online first", "Ahead of print"};

// Words that lead a part with a short value after them.
constexpr std::string_view ledParts[] = {"Volume", "Vol.", "Issue",   "No.",  "Number",    "Pages",
                                         "Page",   "pp.",  "Article", "Part", "Supplement"};

// The longest citation line, in bytes; a longer text is a paragraph.
constexpr std::size_t longestLine = 400;

// The longest value, in words, after a leading word ("Volume 12",
// "Page n/a-n/a", "Part A 2"); a longer one is a phrase of running text.
constexpr std::size_t longestValue = 2;

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// A month's name, full or abbreviated, as the date reader knows them.
bool isMonthName(std::string_view word) {
    if (word.empty() || !std::all_of(word.begin(), word.end() - (word.back() == '.' ? 1 : 0), record::isAsciiLetter))
        return false;
    std::optional<record::PublicationDate> date = record::parsePublicationDate(std::string(word) + " 2000");
    return date && date->month != 0;
}

// A range of months: "October-December", "Jan.\u2013Mar.".
bool isMonthRange(std::string_view word) {
    for (std::string_view dash : {std::string_view("-"), std::string_view("\u2013")}) {
        std::size_t at = word.find(dash);
        if (at != std::string_view::npos && isMonthName(word.substr(0, at)) && isMonthName(word.substr(at + dash.size())))
            return true;
    }
    return false;
}

// "March 2021", "16 March 2021", "March 15", "2021", "October-December
// 2019": month names and their ranges, days and years, with a month or a
// year among them.
bool isDatePart(std::string_view part) {
    std::vector<std::string_view> words = splitWords(part);
    bool monthOrYear = false;
    for (std::string_view word : words) {
        if (record::isAllDigits(word) && word.size() == 4) {
            monthOrYear = true;
        } else if (record::isAllDigits(word) && word.size() <= 2) {
            int day = std::stoi(std::string(word));
            if (day < 1 || day > 31) return false;
        } else if (isMonthName(word) || isMonthRange(word)) {
            monthOrYear = true;
        } else {
            return false;
        }
    }
    return monthOrYear;
}

bool isCitingPart(std::string_view part) {
    for (std::string_view status : statusParts)
        if (text::namesEqual(part, status)) return true;
    for (std::string_view lead : ledParts) {
        std::string_view value = part;
        if (!record::consumePrefix(value, lead) || value.empty() || !record::isAsciiSpace(value.front())) continue;
        std::size_t words = splitWords(record::trimmedText(value)).size();
        if (words >= 1 && words <= longestValue) return true;
    }
    return isDatePart(part);
}

}  // namespace

bool isCitationLine(std::string_view text, std::string_view journal) {
    text = record::trimmedText(text);
    if (text.size() > longestLine) return false;
    if (text.ends_with('.')) text = record::trimmedText(text.substr(0, text.size() - 1));
    if (text.empty()) return false;
    journal = record::trimmedText(journal);
    if (!journal.empty() && text::namesEqual(text, journal)) return true;

    std::string_view cited = text;
    bool named = false;
    if (!journal.empty() && cited.size() > journal.size() && cited[journal.size()] == ',' &&
        text::namesEqual(cited.substr(0, journal.size()), journal)) {
        cited.remove_prefix(journal.size() + 1);
        named = true;
    }
    std::vector<std::string_view> parts = record::commaParts(cited);
    std::size_t first = 0;
    if (!named && !isCitingPart(parts[0])) {
        // Any other name may lead the line, when parts that cite follow it.
        if (!isNameText(parts[0]) || parts.size() < 2) return false;
        first = 1;
    }
    return std::all_of(parts.begin() + static_cast<std::ptrdiff_t>(first), parts.end(),
                       [](std::string_view part) { return !part.empty() && isCitingPart(part); });
}

}  // namespace feedbib::profiles
