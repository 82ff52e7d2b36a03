// What a character is made of and what kind of letter it is: the canonical
// decomposition of a code point into a base character and combining marks,
// canonical composition, and the tests for a letter and a capital letter. Relies on utf8proc's Unicode tables;
// nothing of it is visible here.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::text {

// A code point as its base character followed by the combining marks that
// its canonical decomposition (applied all the way) gives, in the order
// Unicode lists them: "é" is 'e' and U+0301, "ǘ" is 'u', U+0308, U+0301.
// A code point without one is its own base with no marks. The marks are
// at most three, which a u32string holds without an allocation.
struct Decomposition {
    char32_t base;
    std::u32string marks;
};
Decomposition canonicalDecomposition(char32_t c);

// True for a combining mark (Unicode category Mn).
bool isCombiningMark(char32_t c);

// True for a letter of any kind (Unicode categories L*).
bool isLetter(char32_t c);

// The text in Unicode's canonical composition (NFC): a base letter and the
// combining marks that have a precomposed form together become it ("e" and
// U+0301 give "é"). Bytes that are not valid UTF-8 become U+FFFD first.
std::string canonicallyComposed(std::string_view text);

// A character's compatibility form: its NFKC normalisation ("ﬁ" gives
// "fi", a fullwidth "！" gives "!", "⁵" gives "5"), and whether it is a
// superscript or subscript form. `kind` is none, and `text` empty, for a
// character that has no compatibility decomposition.
enum class CompatibilityKind { none, superscript, subscript, other };
struct CompatibilityForm {
    CompatibilityKind kind = CompatibilityKind::none;
    std::string text;
};
CompatibilityForm compatibilityForm(char32_t c);

// True for a format character (Unicode category Cf): the soft hyphen, the
// zero-width space and joiners, the byte order mark, direction marks.
bool isFormatCharacter(char32_t c);

// True for an upper-case or title-case letter (Unicode categories Lu, Lt):
// 'A', 'É', 'Γ'.
bool isCapitalLetter(char32_t c);

}  // namespace feedbib::text
