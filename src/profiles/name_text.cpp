#include "name_text.hpp"

#include "record/identifiers.hpp"
#include "record/text_scan.hpp"

#include <algorithm>

namespace feedbib::profiles {

namespace {

// True for text that names a place rather than a thing: "https://...",
// "www.example.org", "mailto:...".
bool isLocation(std::string_view text) {
    return text.find("://") != std::string_view::npos || record::startsWithIgnoringCase(text, "www.") ||
           record::startsWithIgnoringCase(text, "mailto:") ||
           (text.find('@') != std::string_view::npos && text.find(' ') == std::string_view::npos);
}

}  // namespace

bool isNameText(std::string_view text) {
    text = record::trimmedText(text);
    if (text.empty() || isLocation(text) || !record::doiFromText(text).empty()) return false;
    if (text.find_first_of("<>\n\r") != std::string_view::npos) return false;
    // A name starts with a word, not with punctuation left from a split.
    char first = text.front();
    if (!record::isAsciiLetter(first) && !record::isAsciiDigit(first) && static_cast<unsigned char>(first) < 0x80 &&
        std::string_view("([\"'").find(first) == std::string_view::npos)
        return false;
    // A letter: an ASCII one, or any character beyond ASCII (names in other
    // scripts), but not only digits and punctuation.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return record::isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80; });
}

}  // namespace feedbib::profiles
