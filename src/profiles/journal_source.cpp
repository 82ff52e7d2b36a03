/*
 * Splits a dc:source string into journal name, year, volume, issue, pages and DOI. Each reader
 * handles one citation form, mostly by peeling pieces off the right end, so that what remains on
 * the left is the name. The readers are tried in turn, and each fills a JournalSource of its own,
 * so a failed attempt leaves nothing behind. A text that fits no form is taken whole as a plain
 * name, if it can be one.
 */
#include "profiles/journal_source.hpp"

#include "record/identifiers.hpp"
#include "record/publication_date.hpp"
#include "name_text.hpp"
#include "record/page_range.hpp"
#include "record/text_scan.hpp"

#include <algorithm>

namespace feedbib::profiles {

namespace {

// The text split at its last blank: what comes before it (trimmed) and
// the last word.
struct LastWord {
    std::string_view before;
    std::string_view word;
};
// Both views point into the caller's text. Nothing is returned for a text without a blank, so a
// form that needs a name before its numbers fails there.
std::optional<LastWord> splitLastWord(std::string_view text) {
    std::size_t blank = text.find_last_of(" \t");
    if (blank == std::string_view::npos) return std::nullopt;
    return LastWord{record::trimmedText(text.substr(0, blank)), text.substr(blank + 1)};
}

// A year as a citation writes it: four digits, 1000 to 2999.
int yearOf(std::string_view text) {
    // 0 doubles as "no year", which the callers test for. The checks before the conversion leave
    // exactly four digits, so it can neither throw nor overflow.
    if (text.size() != 4 || !record::isAllDigits(text) || (text[0] != '1' && text[0] != '2')) return 0;
    return std::stoi(std::string(text));
}

// True for a volume or an issue: letters and digits (and hyphens between
// them) starting with a digit ("17", "12A", "3-4").
bool isVolumeText(std::string_view text) {
    return !text.empty() && record::isAsciiDigit(text[0]) && text.back() != '-' &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return record::isAsciiDigit(c) || record::isAsciiLetter(c) || c == '-'; });
}

// Reads "17" or "17(3)" into the volume and the issue number.
bool readVolumeAndNumber(std::string_view text, JournalSource& source) {
    std::string_view number;
    if (std::size_t open = text.find('('); open != std::string_view::npos) {
        if (text.back() != ')') return false;
        // For "17(3)" the parenthesis is at 2 and the size is 5, so one character, "3", is taken.
        // Empty parentheses, as in "17()", give an empty issue, which the check below refuses.
        number = text.substr(open + 1, text.size() - open - 2);
        text = text.substr(0, open);
        if (!isVolumeText(number)) return false;
    }
    if (!isVolumeText(text)) return false;
    // The source is written only once both parts have passed. The issue stays empty when there
    // were no parentheses.
    source.volume = text;
    source.number = number;
    return true;
}

bool readPages(std::string_view text, JournalSource& source) {
    std::optional<record::PageRange> pages = record::parsePageRange(text);
    if (!pages) return false;
    source.firstPage = std::move(pages->first);
    source.lastPage = std::move(pages->last);
    return true;
}

// Ends the reading of a form: the name that leads it must be a name.
std::optional<JournalSource> named(std::string_view name, JournalSource source) {
    // This refuses an empty name, a URL, a DOI and text without a letter, so numbers that fit a
    // form still give nothing when no name leads them.
    if (!isNameText(name)) return std::nullopt;
    source.journal = record::trimmedText(name);
    return source;
}

// "Name 2021 17:56", "Name 2021 17(3):56-70".
std::optional<JournalSource> readYearVolumeColonPages(std::string_view text) {
    std::optional<LastWord> last = splitLastWord(text);
    if (!last) return std::nullopt;
    // In "Some Journal 2021 17(3):56-70" the last word is "17(3):56-70", split at its colon into
    // volume with issue and pages; the word before it is the year. A blank after the colon breaks
    // the form, since the last word then holds no colon.
    std::size_t colon = last->word.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::optional<LastWord> year = splitLastWord(last->before);
    if (!year) return std::nullopt;
    JournalSource source;
    source.year = yearOf(year->word);
    if (source.year == 0 || !readVolumeAndNumber(last->word.substr(0, colon), source) ||
        !readPages(last->word.substr(colon + 1), source))
        return std::nullopt;
    return named(year->before, std::move(source));
}

// "Name 203, (2018)", "Name 203(4), (2018)".
std::optional<JournalSource> readVolumeThenYear(std::string_view text) {
    std::optional<LastWord> last = splitLastWord(text);
    // Six characters are two parentheses around a four-digit year. The size is tested first, so
    // front and back are not called on an empty word.
    if (!last || last->word.size() != 6 || last->word.front() != '(' || last->word.back() != ')') return std::nullopt;
    std::optional<LastWord> volume = splitLastWord(last->before);
    if (!volume || !volume->word.ends_with(',')) return std::nullopt;
    JournalSource source;
    source.year = yearOf(last->word.substr(1, 4));
    if (source.year == 0 || !readVolumeAndNumber(volume->word.substr(0, volume->word.size() - 1), source))
        return std::nullopt;
    return named(volume->before, std::move(source));
}

// "Name 2021, 17, 56-70", "Name 2021, 17(3), 56".
std::optional<JournalSource> readYearCommaVolumeCommaPages(std::string_view text) {
    std::size_t secondComma = text.rfind(',');
    // A comma at 0 must stop here: subtracting 1 would wrap around, and the next search would find
    // the same comma again.
    if (secondComma == std::string_view::npos || secondComma == 0) return std::nullopt;
    // Searching from the right keeps commas inside the name: "Energy, Fuels 2021, 17, 56" gives
    // the name "Energy, Fuels".
    std::size_t firstComma = text.rfind(',', secondComma - 1);
    if (firstComma == std::string_view::npos) return std::nullopt;
    std::optional<LastWord> year = splitLastWord(text.substr(0, firstComma));
    if (!year) return std::nullopt;
    JournalSource source;
    source.year = yearOf(year->word);
    if (source.year == 0 ||
        !readVolumeAndNumber(record::trimmedText(text.substr(firstComma + 1, secondComma - firstComma - 1)), source) ||
        !readPages(text.substr(secondComma + 1), source))
        return std::nullopt;
    return named(year->before, std::move(source));
}

// "Name, Published online: 2021-03-01; | doi:10.1038/...".
std::optional<JournalSource> readPublishedOnline(std::string_view text) {
    static constexpr std::string_view label = ", published online:";
    std::size_t at = record::findIgnoringCase(text, label);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(at + label.size());
    // The date ends at whichever mark comes first. With neither mark, npos is the smaller value
    // too, and the whole rest is read as the date.
    std::size_t dateEnd = std::min(rest.find(';'), rest.find('|'));
    JournalSource source;
    // The label alone settles the form: an unreadable date leaves the year 0 and a missing DOI
    // stays empty, and neither makes the reading fail.
    if (std::optional<record::PublicationDate> date = record::parsePublicationDate(record::trimmedText(rest.substr(0, dateEnd))))
        source.year = date->year;
    if (dateEnd != std::string_view::npos) {
        std::string_view after = rest.substr(dateEnd);
        if (std::size_t doi = record::findIgnoringCase(after, "doi:"); doi != std::string_view::npos)
            source.doi = record::doiFromText(after.substr(doi));
    }
    return named(text.substr(0, at), std::move(source));
}

}  // namespace

std::optional<JournalSource> parseJournalSource(std::string_view dcSource) {
    std::string_view text = record::trimmedText(dcSource);
    // The readers share one signature, which lets the braced list deduce a single function pointer
    // type; a new reader has to match it.
    for (auto read : {readPublishedOnline, readYearVolumeColonPages, readVolumeThenYear, readYearCommaVolumeCommaPages})
        if (std::optional<JournalSource> source = read(text)) return source;
    // The plain name has to come last, because a full citation such as "Some Journal 2021 17:56"
    // would also pass as a name.
    return named(text, JournalSource());
}

}  // namespace feedbib::profiles
