// Field values as the text of braced BibTeX values that bibtex, biber and
// LaTeX read as they are: the characters special to either of them
// escaped, braces balanced in every value, non-ASCII characters written
// as LaTeX where LaTeX has a form for them, inline styles as LaTeX
// commands and, in titles, the words with capitals protected from the
// style's case change. Relies on the LaTeX character table of this folder
// and on the Unicode operations of the text folder.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::writers {

// A plain value (a journal, a name part, a keyword) as LaTeX text.
// `\ % & # _ $ ~ ^ < > |` are escaped; a `{` or `}` that pairs with another
// within the value is written `\{` or `\}`, one that does not
// `\textbraceleft{}` or `\textbraceright{}`, so the braces of the result
// always balance. Non-ASCII characters are first fitted to LaTeX's Latin
// fonts (Unicode's spaces, format characters, compatibility forms, letters
// of another script typed in a Latin word, Latin letters without a form),
// then written as LaTeX (accented letters from their canonical
// decomposition, special letters, Greek as math, dashes, quotes, primes,
// signs). A value that is UTF-8 read as Latin-1 ("RamÃ­rez") is first
// read as it was written ("Ramírez"), when the whole value decodes so. A
// Latin letter or a sign without a LaTeX form takes the form of the
// nearest that has one (a Latin letter taken from Greek its Greek
// namesake's, "ɸ" {$\phi$}; a black small square a bullet); with none, it
// is left out and noted with the LeftOutSigns that live. A letter of
// another script without a form stays UTF-8 (whole words in Cyrillic,
// Greek outside math, CJK), and bytes that are not UTF-8 are U+FFFD, left
// out and noted as well. Control characters go, except tab and line
// breaks, which become blanks.
std::string latexText(std::string_view value);

// An abstract: each run as latexText writes it, inside \textit, \textbf,
// \textsubscript and \textsuperscript for its styles. A `$...$` span
// whose inside holds `\`, `^`, `_` or `{` is TeX math and is kept as
// written, provided its braces balance, it holds none of `% # &` and each
// of its characters beyond ASCII has a math form (Greek letters and signs,
// written as their commands); any other `$` is `\$`. Straight double
// quotes outside TeX math are TeX's (``...'').
std::string latexAbstract(const text::StyledText& abstract);

// A title: as latexAbstract writes it, its straight double quotes TeX's
// quotes (`` after a blank, an opening bracket or the start, '' elsewhere),
// and every word that holds a capital letter and keeps its case under the
// rule (record/title_case.hpp, the abstract deciding the proper nouns of a
// Title Case title) in braces: "Targeted memory reactivation during {REM}
// sleep in {Botswana}", "Intermolecular Crossed [2 + 2] Cycloaddition
// Promoted by {Brazilian} {MoS2}". The braces stand inside the style
// commands, doubled where the word's text starts with a backslash, so that
// bibtex never takes them for a special character whose letters it may
// change.
std::string latexTitle(const text::StyledText& title, const text::StyledText& abstract, record::TitleCaseRule rule);

// While one lives, the signs that the functions above leave out on this
// thread are noted in it, each once, in the order they came; an inner one
// takes them while it lives. Not to be shared between threads.
class LeftOutSigns {
public:
    LeftOutSigns();
    ~LeftOutSigns();
    LeftOutSigns(const LeftOutSigns&) = delete;
    LeftOutSigns& operator=(const LeftOutSigns&) = delete;

    void note(char32_t sign);
    const std::vector<char32_t>& signs() const { return signs_; }

private:
    LeftOutSigns* outer_;
    std::vector<char32_t> signs_;
};

}  // namespace feedbib::writers
