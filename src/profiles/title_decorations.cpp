/*
 * Measures and strips what publishers add around a title. The two length functions work on plain
 * text and change nothing, and zero means there is nothing to remove. The functions that edit a
 * styled title apply them to its first and last runs only, so a decoration split between runs
 * stays. Tidying also turns literal tags into styles and Greek words into letters.
 */
#include "profiles/title_decorations.hpp"

#include "profiles/greek_names.hpp"
#include "profiles/literal_tags.hpp"

namespace feedbib::profiles {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "[ASAP] ": an article published ahead of its issue.
std::size_t acsDecorationLength(std::string_view title) {
    constexpr std::string_view asap = "[ASAP] ";
    return title.starts_with(asap) ? asap.size() : 0;
}

// "JOURNAL, Vol. V, Pages P: ", P a page or a range of them.
std::size_t mdpiDecorationLength(std::string_view title) {
    constexpr std::string_view volume = ", Vol. ";
    constexpr std::string_view pages = ", Pages ";
    std::size_t at = title.find(volume);
    // A colon before ", Vol. " means the match lies inside a title, not after a journal's name.
    if (at == std::string_view::npos || at == 0 || title.substr(0, at).find(':') != std::string_view::npos) return 0;
    std::size_t i = at + volume.size();
    std::size_t digits = i;
    while (i < title.size() && isDigit(title[i])) ++i;
    if (i == digits || title.substr(i, pages.size()) != pages) return 0;
    i += pages.size();
    std::size_t first = i;
    while (i < title.size() && (isDigit(title[i]) || title[i] == '-' || title[i] == 'e' || title[i] == 'E')) ++i;
    if (i == first || title.substr(i, 2) != ": ") return 0;
    // For "Fluids, Vol. 9, Pages 120: " the volume starts at 13, the pages at 22, and the result
    // is 27, the blank included.
    return i + 2;
}

bool isLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '&' || c == ',' || c == '-' ||
           c == '/' || c == '\'';
}

// Trailing blanks left at the end of a title's last run go with the run
// when it holds nothing else.
void dropTrailingBlanks(text::StyledText& title) {
    while (!title.empty()) {
        std::string& last = title.back().text;
        while (!last.empty() && last.back() == ' ') last.pop_back();
        if (!last.empty()) return;
        title.pop_back();
    }
}

}  // namespace

std::size_t titleDecorationLength(std::string_view title) {
    if (std::size_t length = acsDecorationLength(title)) return length;
    return mdpiDecorationLength(title);
}

std::size_t sectionLabelLength(std::string_view title) {
    constexpr std::size_t longestLabel = 60;
    if (!title.ends_with(']')) return 0;
    std::size_t open = title.rfind('[');
    // The label needs a blank before it and at least one character before that.
    if (open == std::string_view::npos || open < 2 || title[open - 1] != ' ') return 0;
    std::string_view label = title.substr(open + 1, title.size() - open - 2);
    if (label.empty() || label.size() > longestLabel || label[0] < 'A' || label[0] > 'Z') return 0;
    for (char c : label)
        if (!isLabelCharacter(c)) return 0;
    // Text before the label, not blanks alone.
    if (title.substr(0, open).find_first_not_of(' ') == std::string_view::npos) return 0;
    // One more than the bracketed text, for the blank: " [Chemistry]" gives 12.
    return title.size() - open + 1;
}

void removeTitleDecoration(text::StyledText& title) {
    if (title.empty()) return;
    std::string& first = title.front().text;
    std::size_t length = titleDecorationLength(first);
    if (length == 0) return;
    first.erase(0, length);
    // A run that held only "[ASAP] " goes, so the next run, perhaps an italic one, starts the
    // title.
    if (first.empty()) title.erase(title.begin());
}

// Tags are read first because they can hide the start or end of the text and because reading them
// sets the runs that the later steps look at.
void tidyTitle(text::StyledText& title) {
    readLiteralTags(title);
    removeTitleDecoration(title);
    // Removing the decoration may have emptied the title, and back() needs a run.
    if (!title.empty()) {
        std::string& last = title.back().text;
        if (std::size_t length = sectionLabelLength(last)) {
            last.erase(last.size() - length);
            dropTrailingBlanks(title);
        }
    }
    for (text::StyledRun& run : title)
        if (run.text.find('{') != std::string::npos) run.text = withGreekLetters(run.text);
}

}  // namespace feedbib::profiles
