/*
 * Measures a known publisher prefix at the start of a title and cuts it off. Each matcher gives
 * the byte length of its whole prefix or 0, so a partial match leaves the title as it is.
 */
#include "title_decorations.hpp"

namespace feedbib::reading {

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
    // The journal part must be there and hold no colon. In "Fluids, Vol. 9, Pages 120: " the
    // marker is at 6, the volume at 13, the pages at 22, and the result is 27.
    if (at == std::string_view::npos || at == 0 || title.substr(0, at).find(':') != std::string_view::npos) return 0;
    std::size_t i = at + volume.size();
    std::size_t digits = i;
    while (i < title.size() && isDigit(title[i])) ++i;
    if (i == digits || title.substr(i, pages.size()) != pages) return 0;
    i += pages.size();
    std::size_t first = i;
    while (i < title.size() && (isDigit(title[i]) || title[i] == '-' || title[i] == 'e' || title[i] == 'E')) ++i;
    if (i == first || title.substr(i, 2) != ": ") return 0;
    return i + 2;
}

}  // namespace

std::size_t titleDecorationLength(std::string_view title) {
    if (std::size_t length = acsDecorationLength(title)) return length;
    return mdpiDecorationLength(title);
}

void removeTitleDecoration(html::StyledText& title) {
    if (title.empty()) return;
    std::string& first = title.front().text;
    std::size_t length = titleDecorationLength(first);
    if (length == 0) return;
    first.erase(0, length);
    // Drops a run left without text. Only the first run is examined, so a prefix split over
    // several runs stays.
    if (first.empty()) title.erase(title.begin());
}

}  // namespace feedbib::reading
