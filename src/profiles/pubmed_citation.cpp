/*
 * Splits a PubMed citation line into journal, date, volume, issue and pages, taking the whole line
 * or nothing. The exported parser finds where the journal ends, cuts the text up to the next
 * period and blank at its semicolon and colon, and hands the pieces to the date, volume and page
 * readers in turn. These write into one shared citation and return false to refuse a piece. The
 * parser then returns nothing, so a half-filled citation does not reach the caller.
 */
#include "profiles/pubmed_citation.hpp"

#include "record/page_range.hpp"
#include "record/publication_date.hpp"
#include "record/text_scan.hpp"

namespace feedbib::profiles {

namespace {

// The longest abbreviation, in bytes; a longer lead is a sentence.
constexpr std::size_t longestJournal = 120;

std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && record::isAsciiDigit(text[end])) ++end;
    return end - at;
}

// "2026 Aug 28", "2024 Mar", "2023": the date, up to ';', ':' or '.'.
bool readDate(std::string_view date, PubMedCitation& citation) {
    date = record::trimmedText(date);
    if (date.size() < 4 || digitsAt(date, 0) != 4) return false;
    std::optional<record::PublicationDate> read = record::parsePublicationDate(date);
    if (!read) {
        // "2024 Mar 4" is read as "4 Mar 2024".
        std::string_view rest = record::trimmedText(date.substr(4));
        std::string reordered;
        std::size_t blank = rest.find(' ');
        // No blank means at most one word follows the year: "2024 Mar" becomes "Mar 2024".
        if (blank == std::string_view::npos) reordered = std::string(rest) + " " + std::string(date.substr(0, 4));
        else
            reordered = std::string(record::trimmedText(rest.substr(blank))) + " " + std::string(rest.substr(0, blank)) +
                        " " + std::string(date.substr(0, 4));
        read = record::parsePublicationDate(reordered);
    }
    if (!read || read->year == 0) return false;
    citation.year = read->year;
    citation.month = read->month;
    citation.day = read->day;
    return true;
}

// "27(1)", "627", "27(Suppl 2)".
bool readVolume(std::string_view part, PubMedCitation& citation) {
    part = record::trimmedText(part);
    std::size_t open = part.find('(');
    std::string_view volume = part.substr(0, open);
    // At most 12 bytes with a digit among them, so prose after a semicolon refuses the line.
    if (volume.empty() || !record::holdsDigit(volume) || volume.size() > 12) return false;
    citation.volume = record::trimmedText(volume);
    if (open != std::string_view::npos) {
        std::size_t close = part.find(')', open);
        // The bracket must end the part: "27(Suppl 2)" gives volume "27" and number "Suppl 2", but
        // text after the bracket refuses the line.
        if (close == std::string_view::npos || close != part.size() - 1) return false;
        citation.number = record::trimmedText(part.substr(open + 1, close - open - 1));
    }
    return true;
}

// "369", "123-130", "zsae001", "e14150".
bool readPages(std::string_view part, PubMedCitation& citation) {
    part = record::trimmedText(part);
    if (part.empty() || part.size() > 30 || part.find(' ') != std::string_view::npos) return false;
    if (std::optional<record::PageRange> range = record::parsePageRange(part)) {
        citation.firstPage = std::move(range->first);
        citation.lastPage = std::move(range->last);
    } else {
        // Text that is no page range is kept whole as the first page, and the last page stays
        // empty.
        citation.firstPage = part;
    }
    return true;
}

}  // namespace

std::optional<PubMedCitation> parsePubMedCitation(std::string_view line) {
    line = record::trimmedText(line);
    // The abbreviation ends at the first ". " before a year.
    std::size_t lead = 0;
    for (;;) {
        lead = line.find(". ", lead);
        if (lead == std::string_view::npos || lead > longestJournal) return std::nullopt;
        // Exactly four digits must follow, so periods inside the abbreviation are passed over.
        if (digitsAt(line, lead + 2) == 4) break;
        lead += 2;
    }
    PubMedCitation citation;
    citation.journal = record::trimmedText(line.substr(0, lead));
    if (citation.journal.empty() || record::holdsDigit(citation.journal)) return std::nullopt;
    std::string_view rest = line.substr(lead + 2);
    // The date and the parts after it end at the first ". ", or the end.
    std::size_t end = rest.find(". ");
    std::string_view cited = end == std::string_view::npos ? rest : rest.substr(0, end);
    // A line that stops right after its pages has no ". " to cut at, so its final period is still
    // here and would end up in the last part.
    if (cited.ends_with('.')) cited.remove_suffix(1);
    std::size_t semicolon = cited.find(';');
    // Searching from the semicolon keeps the colon after it, so the length taken below cannot
    // wrap. In "2026 Aug 28;27(1):369" they stand at 11 and 17, which leaves "27(1)" and "369".
    std::size_t colon = cited.find(':', semicolon == std::string_view::npos ? 0 : semicolon);
    // A missing mark is npos, the largest value, so the minimum is the mark that is there, or the
    // whole text without either.
    std::string_view date = cited.substr(0, std::min(semicolon, colon));
    if (!readDate(date, citation)) return std::nullopt;
    if (semicolon != std::string_view::npos) {
        std::string_view volume = cited.substr(semicolon + 1, colon == std::string_view::npos ? std::string_view::npos
                                                                                            : colon - semicolon - 1);
        if (!readVolume(volume, citation)) return std::nullopt;
    }
    if (colon != std::string_view::npos && !readPages(cited.substr(colon + 1), citation)) return std::nullopt;
    return citation;
}

}  // namespace feedbib::profiles
