#include "record/text_scan.hpp"

#include <algorithm>

#include "text/ascii.hpp"
#include "text/text.hpp"

namespace feedbib::record {

namespace {

// The length of the white space the text starts with, or 0.
std::size_t spaceAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    if (isAsciiSpace(text[pos])) return 1;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 0;
    text::CodePoint c = text::decodeAt(text, pos);
    return text::isBlank(c.value) || c.value == U'\u2028' || c.value == U'\u2029' ? c.length : 0;
}

}  // namespace

std::string_view trimmedText(std::string_view text) {
    // Most texts start and end with ASCII that is no white space.
    if (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80 && !isAsciiSpace(text.front()) &&
        static_cast<unsigned char>(text.back()) < 0x80 && !isAsciiSpace(text.back()))
        return text;
    std::size_t n;
    while ((n = spaceAt(text, 0)) > 0) text.remove_prefix(n);
    // Walk back to the start of the last code point and test it.
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4)
            --start;
        n = spaceAt(text, start);
        if (n == 0 || start + n != text.size()) break;
        text.remove_suffix(n);
    }
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // Most texts differ from a prefix at their first character, and most
    // that start with it write it as it is written.
    if (!prefix.empty() && text::asciiLower(text[0]) != text::asciiLower(prefix[0])) return false;
    std::string_view start = text.substr(0, prefix.size());
    return start == prefix || text::equalsIgnoringAsciiCase(start, prefix);
}

std::size_t findIgnoringCase(std::string_view text, std::string_view word) {
    if (word.empty()) return 0;
    // Only where the first letter stands, in either case, is the rest compared.
    // Each case of the first letter is looked for with a search of its own.
    const char lower = text::asciiLower(word[0]);
    const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
    if (word.size() > text.size()) return std::string_view::npos;
    const std::size_t lastStart = text.size() - word.size();
    std::size_t nextLower = text.find(lower);
    std::size_t nextUpper = upper == lower ? nextLower : text.find(upper);
    for (;;) {
        std::size_t at = std::min(nextLower, nextUpper);
        if (at == std::string_view::npos || at > lastStart) return std::string_view::npos;
        if (text::equalsIgnoringAsciiCase(text.substr(at, word.size()), word)) return at;
        if (nextLower == at) nextLower = text.find(lower, at + 1);
        if (nextUpper == at) nextUpper = upper == lower ? nextLower : text.find(upper, at + 1);
    }
}

std::vector<std::string_view> commaParts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t comma = std::min(text.find(',', start), text.size());
        parts.push_back(trimmedText(text.substr(start, comma - start)));
        start = comma + 1;
    }
    return parts;
}

bool consumePrefix(std::string_view& text, std::string_view prefix) {
    if (!startsWithIgnoringCase(text, prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

void skipSpace(std::string_view& text) {
    std::size_t n;
    while ((n = spaceAt(text, 0)) > 0) text.remove_prefix(n);
}

std::size_t leadingDigits(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isAsciiDigit(text[n])) ++n;
    return n;
}

bool isAllDigits(std::string_view text) { return !text.empty() && leadingDigits(text) == text.size(); }

bool holdsDigit(std::string_view text) { return text.find_first_of("0123456789") != std::string_view::npos; }

}  // namespace feedbib::record
