/*
 * Decides which title words need their capitals protected. One function scans for a capital
 * anywhere in a text; the other tests whether the first word is exempt.
 */
#include "title_words.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

namespace feedbib::writers {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::size_t exemptFirstWordEnd(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::size_t end = text.find(' ', start);
    if (end == none) end = text.size();
    std::string_view word = text.substr(start, end - start);
    // A word holding a dollar sign is never exempt, whatever its letters.
    if (word.find('$') != none) return 0;
    bool seenLetter = false;
    for (std::size_t i = 0; i < word.size();) {
        text::CodePoint cp = text::decodeAt(word, i);
        i += cp.length;
        bool capital = text::isCapitalLetter(cp.value);
        if (!seenLetter) {
            // Leading ASCII digits and signs are passed over, so "(Sleep" is exempt. A non-ASCII
            // character here is not skipped: unless it is a capital, the word is not exempt.
            bool punctuation = cp.value < 0x80 && !isAsciiLetter(cp.value);
            if (punctuation) continue;
            if (!capital) return 0;
            seenLetter = true;
        } else if (capital) {
            return 0;
        }
    }
    // The end counts leading blanks: " Sleep on" gives 6. A word without letters, such as "2021",
    // gives 0.
    return seenLetter ? end : 0;
}

bool holdsCapitalLetter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') return true;
            ++i;
            continue;
        }
        text::CodePoint cp = text::decodeAt(text, i);
        if (text::isCapitalLetter(cp.value)) return true;
        i += cp.length;
    }
    return false;
}

}  // namespace feedbib::writers
