/*
 * Replaces Greek letter names in braces by the letters in one pass from left to right. Each braced
 * word is looked up in a fixed table, and the case of its first letter picks the small or the
 * capital form. Words the lookup does not know are copied through with their braces.
 */
#include "profiles/greek_names.hpp"

#include <array>

namespace feedbib::profiles {

namespace {

struct GreekLetter {
    std::string_view name;  // lower case
    std::string_view small;
    std::string_view capital;
};

// The names of the Unicode Greek letters, U+0391 to U+03C9.
constexpr std::array greekLetters = {
    GreekLetter{"alpha", "\u03B1", "\u0391"},   GreekLetter{"beta", "\u03B2", "\u0392"},
    GreekLetter{"gamma", "\u03B3", "\u0393"},   GreekLetter{"delta", "\u03B4", "\u0394"},
    GreekLetter{"epsilon", "\u03B5", "\u0395"}, GreekLetter{"zeta", "\u03B6", "\u0396"},
    GreekLetter{"eta", "\u03B7", "\u0397"},     GreekLetter{"theta", "\u03B8", "\u0398"},
    GreekLetter{"iota", "\u03B9", "\u0399"},    GreekLetter{"kappa", "\u03BA", "\u039A"},
    GreekLetter{"lambda", "\u03BB", "\u039B"},  GreekLetter{"mu", "\u03BC", "\u039C"},
    GreekLetter{"nu", "\u03BD", "\u039D"},      GreekLetter{"xi", "\u03BE", "\u039E"},
    GreekLetter{"omicron", "\u03BF", "\u039F"}, GreekLetter{"pi", "\u03C0", "\u03A0"},
    GreekLetter{"rho", "\u03C1", "\u03A1"},     GreekLetter{"sigma", "\u03C3", "\u03A3"},
    GreekLetter{"tau", "\u03C4", "\u03A4"},     GreekLetter{"upsilon", "\u03C5", "\u03A5"},
    GreekLetter{"phi", "\u03C6", "\u03A6"},     GreekLetter{"chi", "\u03C7", "\u03A7"},
    GreekLetter{"psi", "\u03C8", "\u03A8"},     GreekLetter{"omega", "\u03C9", "\u03A9"},
};

// The letter a braced word names; empty when it names none.
std::string_view letterNamed(std::string_view word) {
    if (word.empty()) return {};
    bool capital = word[0] >= 'A' && word[0] <= 'Z';
    for (const GreekLetter& letter : greekLetters) {
        // Some names share a length and a tail ("phi" and "chi", "beta" and "zeta"), so the search
        // goes on when only the first letter differs. The tail must match exactly, which is why
        // "GAMMA" finds nothing.
        if (word.size() != letter.name.size() || word.substr(1) != letter.name.substr(1)) continue;
        if (word[0] == letter.name[0]) return letter.small;
        if (capital && word[0] - 'A' + 'a' == letter.name[0]) return letter.capital;
    }
    return {};
}

}  // namespace

std::string withGreekLetters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        std::size_t close = text.find('}', open);
        // Without a closing brace after this one, no later opening brace can have one either.
        if (close == std::string_view::npos) break;
        std::string_view letter = letterNamed(text.substr(open + 1, close - open - 1));
        // The copy position stays put, so the unknown word goes out with the next copy. The search
        // resumes just after this opening brace, which turns "{x{beta}}" into "{xβ}".
        if (letter.empty()) continue;
        out.append(text, from, open - from);
        out += letter;
        from = close + 1;
        open = close;
    }
    out.append(text, from);
    return out;
}

}  // namespace feedbib::profiles
