#include "profiles/abstract_lines.hpp"

#include "profiles/citation_line.hpp"
#include "record/identifiers.hpp"
#include "record/text_scan.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"
#include "profiles/title_decorations.hpp"

#include <algorithm>

namespace feedbib::profiles {

namespace {

struct Line {
    std::size_t begin, end;
    std::string_view text;  // trimmed
    std::size_t index = 0;  // among the lines
};

std::vector<Line> linesOf(std::string_view text, std::size_t start) {
    std::vector<Line> lines;
    for (std::size_t at = start; at <= text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text::trimBlanks(text.substr(at, end - at));
        if (!line.empty()) {
            auto begin = static_cast<std::size_t>(line.data() - text.data());
            lines.push_back({begin, begin + line.size(), line, lines.size()});
        }
        at = end + 1;
    }
    return lines;
}

// "Abstract", "ABSTRACT:", "Abstract.": a heading of its own.
bool isAbstractHeading(std::string_view line) {
    if (!line.empty() && (line.back() == ':' || line.back() == '.')) line.remove_suffix(1);
    return text::equalsIgnoringAsciiCase(text::trimBlanks(line), "Abstract");
}

// The length of an "Abstract:" heading that opens a line, blanks after it
// included; 0 when there is none.
std::size_t abstractLabelLength(std::string_view line) {
    constexpr std::string_view label = "Abstract";
    if (line.size() <= label.size() + 1 || !text::equalsIgnoringAsciiCase(line.substr(0, label.size()), label) ||
        line[label.size()] != ':')
        return 0;
    std::size_t at = label.size() + 1;
    while (at < line.size() && line[at] == ' ') ++at;
    return at < line.size() ? at : 0;
}

// The length of a section's label in capitals that opens a line, blanks
// after it included ("APPLIED PHYSICAL SCIENCES Correction for ...",
// "GENETICS Correction for ..."): words of capitals alone, then a word
// that starts with a capital and goes on in small letters. Two words at
// least, or one of seven letters or more, so that an acronym ("DNA
// Repair") stays; 0 when there is none.
std::size_t capitalSectionLength(std::string_view line) {
    constexpr std::size_t shortestOneWord = 7;
    std::size_t words = 0;
    std::size_t letters = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = std::min(line.find(' ', at), line.size());
        std::string_view word = line.substr(at, end - at);
        if (!word.empty() && word.back() == ',') word.remove_suffix(1);
        bool capitals = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (!capitals) break;
        if (word != "AND") ++words;
        letters = std::max(letters, word.size());
        at = std::min(end + 1, line.size());
    }
    if (at == 0 || at >= line.size() || (words < 2 && letters < shortestOneWord)) return 0;
    std::string_view next = line.substr(at);
    bool capital = next.front() >= 'A' && next.front() <= 'Z';
    bool small = next.size() > 1 && next[1] >= 'a' && next[1] <= 'z';
    return capital && small ? at : 0;
}

// MDPI's "Journal, Vol. 26, Pages 1420: Title".
bool isHeader(std::string_view line) { return line.front() != '[' && titleDecorationLength(line) > 0; }

// The DOI a line ends with after "doi:", and what stands before it.
struct DoiEnd {
    bool found = false;
    std::string_view before;
};

DoiEnd doiAtEnd(std::string_view line) {
    // The last "doi:" of the line, in any letter case.
    std::size_t doi = record::findIgnoringCase(line, "doi:");
    if (doi == std::string_view::npos) return {};
    for (std::size_t next; (next = record::findIgnoringCase(line.substr(doi + 1), "doi:")) != std::string_view::npos;)
        doi += 1 + next;
    std::string_view identifier = text::trimBlanks(line.substr(doi + 4));
    if (identifier.find(' ') != std::string_view::npos || record::doiFromText(identifier).empty()) return {};
    return {true, text::trimBlanks(line.substr(0, doi))};
}

// "doi: 10.1234/x", MDPI's "Widgets doi: 10.3390/w1", "Authors: ...".
bool isLabelledLine(std::string_view line) {
    if (record::startsWithIgnoringCase(line, "Authors:")) return true;
    DoiEnd doi = doiAtEnd(line);
    return doi.found && !record::holdsDigit(doi.before) && std::count(doi.before.begin(), doi.before.end(), ' ') < 10;
}

// The lower-case words a name may hold ("van", "de la").
constexpr std::string_view nameParticles[] = {"van", "von", "der", "den", "de", "da", "di", "do", "dos", "das",
                                              "del", "della", "du", "la", "le", "ter", "ten", "zu", "y", "e"};

// The lower-case words that end a group's name ("Example Covid group").
constexpr std::string_view groupWords[] = {"group", "team", "consortium", "collaboration", "investigators", "network"};

// A word of a name: one that starts with a capital or a letter beyond
// ASCII ("Hanna", "J.", "Ó"), a particle, or a group word.
bool isNameWord(std::string_view word) {
    if (word.empty()) return false;
    auto first = static_cast<unsigned char>(word.front());
    if (first >= 0x80 || (first >= 'A' && first <= 'Z')) return true;
    return std::find(std::begin(nameParticles), std::end(nameParticles), word) != std::end(nameParticles) ||
           std::find(std::begin(groupWords), std::end(groupWords), word) != std::end(groupWords);
}

// One name of a by-line: one to seven words of a name.
bool isBylineName(std::string_view name) {
    constexpr std::size_t mostWords = 7;
    std::size_t words = 0;
    for (std::size_t at = 0; at < name.size();) {
        std::size_t end = std::min(name.find(' ', at), name.size());
        if (end > at) {
            std::string_view word = name.substr(at, end - at);
            // "and" joins the last two names.
            if (word == "and") {
                words = 0;
            } else if (!isNameWord(word) || ++words > mostWords) {
                return false;
            }
        }
        at = end + 1;
    }
    return words > 0;
}

// PLOS's "by Ana Example, Bo J. K. Example": a line of names only, each
// of words that start with a capital (initials too) or are particles.
bool isByline(std::string_view line) {
    if (line.size() >= 500 || line.substr(0, 3) != "by " || line.find_first_of(";:") != std::string_view::npos)
        return false;
    std::string_view names = line.substr(3);
    for (std::size_t at = 0; at <= names.size();) {
        std::size_t end = std::min(names.find(',', at), names.size());
        std::string_view name = text::trimBlanks(names.substr(at, end - at));
        if (!isBylineName(name)) return false;
        at = end + 1;
    }
    return true;
}

// Countries a postal address may end with.
constexpr std::string_view countries[] = {
    "Germany", "Austria", "Switzerland", "France", "Italy", "Spain", "Portugal", "Netherlands", "Belgium",
    "Denmark", "Sweden", "Norway", "Finland", "Poland", "Czech Republic", "Hungary", "Greece", "Ireland",
    "UK", "United Kingdom", "USA", "United States", "Canada", "Mexico", "Brazil", "Argentina", "Chile", "China",
    "P. R. China", "Japan", "Korea", "South Korea", "Republic of Korea", "India", "Singapore", "Taiwan",
    "Australia", "New Zealand", "Israel", "Turkey", "Iran", "Egypt", "South Africa", "Russia",
};

// Thieme's affiliation lines before the abstract: "Example Institute,
// Example Road 1, 12345 Example City, Germany": parts between commas, the
// last a country or the one before it led by a postal code, and no
// sentence among them.
bool isPostalAddress(std::string_view line) {
    if (line.size() > 400 || std::count(line.begin(), line.end(), ',') < 2 || line.find(". ") != std::string_view::npos)
        return false;
    std::string_view last = text::trimBlanks(line.substr(line.rfind(',') + 1));
    if (!last.empty() && last.back() == '.') last.remove_suffix(1);
    bool country = std::any_of(std::begin(countries), std::end(countries),
                               [last](std::string_view name) { return text::namesEqual(last, name); });
    if (!country) return false;
    std::size_t digits = 0;
    for (char c : line) digits += record::isAsciiDigit(c) ? 1 : 0;
    return digits >= 3;
}

// Words of a company's name.
constexpr std::string_view companyWords[] = {"Verlag", "GmbH", "KG", "KGaA", "AG", "Ltd", "Ltd.", "Inc", "Inc.", "LLC"};

// A publisher's imprint: a short line, no sentence, that names a company
// ("Georg Thieme Verlag KG Stuttgart \u00b7 New York").
bool isImprint(std::string_view line) {
    constexpr std::size_t longestImprint = 100;
    if (line.size() > longestImprint || line.find(". ") != std::string_view::npos) return false;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = std::min(line.find(' ', at), line.size());
        std::string_view word = line.substr(at, end - at);
        if (std::find(std::begin(companyWords), std::end(companyWords), word) != std::end(companyWords)) return true;
        at = end + 1;
    }
    return false;
}

bool isFooter(std::string_view line) { return record::startsWithIgnoringCase(line, "The content of this RSS Feed"); }

// "Table of contents | Abstract | Full text": short parts between bars;
// with one bar ("Table of contents  |  Full text"), parts of words alone.
bool isLinkRow(std::string_view line) {
    auto bars = std::count(line.begin(), line.end(), '|');
    if (bars < 1) return false;
    for (std::size_t at = 0; at <= line.size();) {
        std::size_t bar = std::min(line.find('|', at), line.size());
        std::string_view part = text::trimBlanks(line.substr(at, bar - at));
        if (part.empty() || std::count(part.begin(), part.end(), ' ') > 3) return false;
        if (bars == 1 && std::any_of(part.begin(), part.end(), [](char c) { return !record::isAsciiLetter(c) && c != ' '; }))
            return false;
        at = bar + 1;
    }
    return true;
}

// Thieme's "Article in Thieme eJournals:": a short line that ends with a
// colon, before a row of links.
bool isLinkRowLabel(std::string_view line, const std::string_view* next) {
    constexpr std::size_t longestLabel = 80;
    return next != nullptr && line.size() < longestLabel && line.ends_with(':') && isLinkRow(*next);
}

// "DOI: 10.1055/a-1", "doi:10.1055/a-1": a line that is only the DOI.
bool isDoiLine(std::string_view line) {
    DoiEnd doi = doiAtEnd(line);
    return doi.found && doi.before.empty();
}

// A line that cites the article: a citation line, or one that ends with
// its DOI ("Example J. Chem. 2021, 17, 671-677. doi:10.1234/ejc.17.56").
bool citesArticle(std::string_view line, std::string_view journal) {
    if (record::holdsDigit(line) && profiles::isCitationLine(line, journal)) return true;
    DoiEnd doi = doiAtEnd(line);
    return doi.found && record::holdsDigit(doi.before) && doi.before.size() < 300;
}

bool onlyPunctuation(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || record::isAsciiLetter(c) || record::isAsciiDigit(c);
    });
}

}  // namespace

std::optional<TextSpans> abstractSpans(const html::ShownText& shown, std::size_t start, std::string_view journal,
                                       std::string_view title, bool* header, const TextSpans& metadata) {
    std::vector<Line> lines = linesOf(shown.text(), start);
    std::vector<Line> kept;
    bool leading = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const std::string_view* next = i + 1 < lines.size() ? &lines[i + 1].text : nullptr;
        if (isFooter(line.text)) break;
        bool read = std::any_of(metadata.begin(), metadata.end(),
                                [&](const auto& span) { return span.first <= line.begin && line.end <= span.second; });
        if (read) continue;
        if (isLabelledLine(line.text) || isLinkRow(line.text) || isLinkRowLabel(line.text, next)) continue;
        // A publisher's postal address, and a line of punctuation ("[...]"
        // linking to the rest), go wherever they stand.
        if (isPostalAddress(line.text) || isImprint(line.text) || onlyPunctuation(line.text)) continue;
        // PubMed's "NO ABSTRACT" heading: the description holds none.
        if (leading && text::equalsIgnoringAsciiCase(line.text, "NO ABSTRACT")) return std::nullopt;
        if (leading && (isAbstractHeading(line.text) || isByline(line.text))) continue;
        // Thieme's "Planta Med 2021; 87: 4-5" over the article's DOI.
        bool overDoi = i == 0 && next != nullptr && isDoiLine(*next);
        if (leading && (isHeader(line.text) || overDoi)) {
            if (header != nullptr) *header = true;
            continue;
        }
        leading = false;
        kept.push_back(line);
    }
    if (kept.size() > 1 && citesArticle(kept.back().text, journal)) kept.pop_back();
    if (kept.empty()) return std::nullopt;
    std::size_t label = abstractLabelLength(kept.front().text);
    if (label == 0) label = capitalSectionLength(kept.front().text);
    if (label != 0) {
        kept.front().begin += label;
        kept.front().text.remove_prefix(label);
    }
    std::string plain;
    for (const Line& line : kept) {
        if (!plain.empty()) plain += ' ';
        plain += line.text;
    }
    if (onlyPunctuation(plain) || isAbstractHeading(plain) || (!title.empty() && text::namesEqual(plain, title)))
        return std::nullopt;
    // Lines that follow one another are one span, so that their styles and
    // the white space between them read as they stand.
    TextSpans spans;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0 && kept[i].index == kept[i - 1].index + 1)
            spans.back().second = kept[i].end;
        else
            spans.emplace_back(kept[i].begin, kept[i].end);
    }
    return spans;
}

}  // namespace feedbib::profiles
