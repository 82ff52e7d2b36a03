// Field values as the text of braced BibTeX values that bibtex, biber and
// LaTeX read as they are: the characters special to either of them
// escaped, braces balanced in every value, non-ASCII characters written
// as LaTeX where LaTeX has a form for them, inline styles as LaTeX
// commands and, in titles, the words with capitals protected from the
// style's case change. Relies on the LaTeX character table of this folder
// and on the Unicode operations of the text folder.
#pragma once

#include "record/citation.hpp"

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
// signs); a sign without a LaTeX form (an arrow, a geometric or technical
// sign, a dingbat, a pictograph: "\u29e7") is left out, and noted in the
// SignsLeftOut in force; any other character without one stays UTF-8, and
// bytes that are not
// UTF-8 become U+FFFD. Control characters go, except tab and line breaks,
// which become blanks.
std::string latexText(std::string_view value);

// An abstract: each run as latexText writes it, inside \textit, \textbf,
// \textsubscript and \textsuperscript for its styles. A `$...$` span
// whose inside holds `\`, `^`, `_` or `{` is TeX math and is kept as
// written, provided its braces balance, it holds none of `% # &` and each
// of its characters beyond ASCII has a math form (Greek letters and signs,
// written as their commands); any other `$` is `\$`.
std::string latexAbstract(const text::StyledText& abstract);

// A title: as latexAbstract writes it, and every word holding a capital
// letter in braces, except the first word when only its first letter is
// a capital: "Targeted memory reactivation during {REM} sleep in
// {Botswana}". The braces stand inside the style commands, doubled where
// the word's text starts with a backslash, so that bibtex never takes them
// for a special character whose letters it may change.
std::string latexTitle(const text::StyledText& title);

// While one stands, on its thread, the signs that the functions above
// leave out are noted in it, each once, in order: the entry being written
// can say which it lost.
class SignsLeftOut {
public:
    SignsLeftOut();
    ~SignsLeftOut();
    SignsLeftOut(const SignsLeftOut&) = delete;
    SignsLeftOut& operator=(const SignsLeftOut&) = delete;

    const std::vector<char32_t>& signs() const { return signs_; }

private:
    std::vector<char32_t> signs_;
    std::vector<char32_t>* outer_;
};

// Says on standard error which signs the entry `key` lost, "feedbib: key:
// the sign ... (U+29E7) has no LaTeX form and is left out", each sign once
// a run, whichever entry lost it first; safe from any thread.
void reportSignsLeftOut(std::string_view key, const std::vector<char32_t>& signs);

}  // namespace feedbib::writers
