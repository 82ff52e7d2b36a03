// The characters that have a LaTeX form of their own, and the combining
// accents LaTeX can put on a letter: data only, looked up by code point.
// The forms work with the font encoding LaTeX uses by default (OT1),
// except those that only T1 has: þ, ð, ŋ, đ, the guillemets, the low
// quotes „ and ‚, and the ogonek. A document with such letters needs
// \usepackage[T1]{fontenc}, as it would for the UTF-8 letters themselves.
#pragma once

#include <string_view>

namespace feedbib::writers {

struct LatexCharacter {
    char32_t code;
    std::string_view latex;  // "{\ss}", "{$\alpha$}", "--"
};

// The character's own LaTeX form; nullptr for one that has none (accented
// letters are built from their decomposition instead).
const LatexCharacter* findLatexCharacter(char32_t code);

// For a sign that has no form of its own (above) in LaTeX's Latin fonts
// and textcomp, the form of the nearest sign that has one: a black small
// square is a bullet, the thermodynamic sign a double dagger, a check
// mark a surd. Empty for one that has none near enough. Data only.
std::string_view nearestLatexForm(char32_t code);

struct LatexAccent {
    char32_t mark;             // the combining mark
    std::string_view command;  // "\\'", "\\c"
    bool takesBraces;          // a letter command that wants its argument braced: \c{c}, \H{o}
};

// The LaTeX accent for a combining mark; nullptr when LaTeX has none.
const LatexAccent* findLatexAccent(char32_t mark);

}  // namespace feedbib::writers
