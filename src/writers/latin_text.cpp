#include "latin_text.hpp"

#include "latex_characters.hpp"

#include "text/byte_words.hpp"
#include "text/decomposition.hpp"
#include "text/mis_decoding.hpp"
#include "text/scripts.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::writers {

namespace {

using text::Script;
using text::scriptOf;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Spaces at least as wide as a blank between words, and the separators of
// lines and paragraphs.
bool isWideSpace(char32_t c) {
    return (c >= 0x2000 && c <= 0x2005) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

// The one character a character is canonically equivalent to, when it is
// one (the Kelvin sign is K, the Greek question mark a semicolon); the
// character itself otherwise.
char32_t singletonOf(char32_t c) {
    text::Decomposition parts = text::canonicalDecomposition(c);
    return parts.marks.empty() ? parts.base : c;
}

bool isJoiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// A letter of a script that is neither Latin nor Greek: a joiner between
// two of them shapes the script's letters, and stays.
bool isOtherScriptLetter(char32_t c) { return text::isLetter(c) && scriptOf(c) == Script::other; }

// A letter LaTeX has a form for: of its own, or an ASCII letter with
// accents.
bool hasLatexForm(char32_t c) {
    return c < 0x80 || findLatexCharacter(c) != nullptr || text::canonicalDecomposition(c).base < 0x80;
}

// Adds text in a set of styles to the runs, to the last run when it has
// the same styles.
void append(text::StyledText& runs, std::string_view text, unsigned styles) {
    if (text.empty()) return;
    if (runs.empty() || runs.back().styles != styles) runs.push_back({{}, styles});
    runs.back().text += text;
}

bool isWordCharacter(char32_t c) { return text::isLetter(c) || text::isCombiningMark(c); }

// Whom the text is fitted for: LaTeX's Latin fonts, or a format that holds
// Unicode as it is, where only what stands for other characters by mistake
// or by typography is changed (a typing slip of another script, a
// ligature, a fullwidth form, a superscript digit).
enum class Target { latinFonts, unicode };

// A compatibility form a Unicode format takes as its text too: the
// presentation forms of letters (ligatures), fullwidth and halfwidth
// forms, superscript and subscript digits and signs. Others (the
// ellipsis, the trade mark, vulgar fractions) are characters of their own
// there.
bool isTypographicForm(char32_t c, const text::CompatibilityForm& form) {
    if (form.kind == text::CompatibilityKind::none) return false;
    // Superscript and subscript digits and signs (not the trade mark or
    // the ordinal indicators, signs of their own).
    if (c == 0x00B2 || c == 0x00B3 || c == 0x00B9 || (c >= 0x2070 && c <= 0x209F)) return true;
    return (c >= 0xFB00 && c <= 0xFB4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The letters of one word: the other script's letters become their Latin
// twins when they are typing slips; for LaTeX's fonts, Latin letters
// without a LaTeX form become ASCII letters.
std::string fittedWord(const std::u32string& word, Target target) {
    const bool twins = text::takesLatinTwins(word);
    std::string out;
    for (char32_t c : word) {
        std::string replacement;
        if (text::isLetter(c) && (target == Target::unicode || !hasLatexForm(c))) {
            Script script = scriptOf(c);
            if (script == Script::other && twins) replacement = text::latinTwin(c);
            else if (script == Script::latin && target == Target::latinFonts) replacement = text::asciiLetters(c);
        }
        if (replacement.empty()) text::appendUtf8(out, c);
        else out += replacement;
    }
    return out;
}

// The text with each word fitted.
std::string fittedWords(std::string_view text, Target target) {
    std::string out;
    std::u32string word;
    auto endWord = [&] {
        if (!word.empty()) out += fittedWord(word, target);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        text::CodePoint cp = text::decodeAt(text, i);
        if (isWordCharacter(cp.value)) {
            word += cp.value;
        } else {
            endWord();
            out.append(text, i, cp.length);
        }
        i += cp.length;
    }
    endWord();
    return out;
}

// One run with its spaces, format characters and compatibility forms
// replaced, character by character; then, where a letter may need it, its
// words fitted.
void appendRun(text::StyledText& runs, const text::StyledRun& run, Target target) {
    if (isAscii(run.text)) {
        append(runs, run.text, run.styles);
        return;
    }
    const std::string_view text = run.text;
    text::StyledText pieces;
    std::string plain;
    bool fitWords = false;
    char32_t before = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            plain += text[i++];
            before = byte;
            continue;
        }
        text::CodePoint cp = text::decodeAt(text, i);
        i += cp.length;
        char32_t c = cp.value;
        const bool latex = target == Target::latinFonts;
        if (!latex || findLatexCharacter(c) == nullptr) c = singletonOf(c);
        text::CompatibilityForm form =
            c < 0x80 || (latex && findLatexCharacter(c) != nullptr) ? text::CompatibilityForm{} : text::compatibilityForm(c);
        if (!latex && !isTypographicForm(c, form)) form = {};
        if (c < 0x80 || (latex && findLatexCharacter(c) != nullptr)) {
            text::appendUtf8(plain, c);
        } else if (isWideSpace(c)) {
            plain += ' ';
        } else if (text::isFormatCharacter(c)) {
            char32_t after = i < text.size() ? text::decodeAt(text, i).value : 0;
            if (isJoiner(c) && isOtherScriptLetter(before) && isOtherScriptLetter(after)) text::appendUtf8(plain, c);
        } else if (form.kind != text::CompatibilityKind::none) {
            if (form.kind == text::CompatibilityKind::other) {
                plain += form.text;
            } else {
                append(pieces, plain, run.styles);
                plain.clear();
                unsigned styles = run.styles | (form.kind == text::CompatibilityKind::superscript ? text::superscript
                                                                                                  : text::subscript);
                append(pieces, form.text, styles);
            }
            fitWords = fitWords || !isAscii(form.text);
        } else {
            text::appendUtf8(plain, c);
            fitWords = fitWords || (text::isLetter(c) && (latex ? !hasLatexForm(c) : scriptOf(c) == Script::other));
        }
        before = cp.value;
    }
    append(pieces, plain, run.styles);
    for (text::StyledRun& piece : pieces)
        append(runs, fitWords ? fittedWords(piece.text, target) : piece.text, piece.styles);
}

// The number of bytes UTF-8 takes for a code point beyond ASCII.
std::size_t utf8Length(char32_t c) { return c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// True when the code point was decoded from valid UTF-8, which appendRun
// writes back as it was.
bool isWellDecoded(text::CodePoint cp) { return cp.value >= 0x80 && cp.length == utf8Length(cp.value); }

// True when appendRun gives the text as it is for the target: valid UTF-8
// (what is not is replaced), every character beyond ASCII kept.
// `beyondAscii` is set when the text holds any.
bool keptAsItIs(std::string_view text, bool& beyondAscii, Target target = Target::latinFonts) {
    for (std::size_t i = 0; i < text.size();) {
        if (text.size() - i >= text::wordSize && text::nonAsciiBytes(text::wordAt(text.data() + i)) == 0) {
            i += text::wordSize;
            continue;
        }
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        text::CodePoint cp = text::decodeAt(text, i);
        if (!(target == Target::latinFonts ? keptForLatinFonts(cp) : keptForUnicode(cp))) return false;
        i += cp.length;
    }
    return true;
}

text::StyledText fitted(const text::StyledText& runs, Target target) {
    if (std::all_of(runs.begin(), runs.end(), [](const text::StyledRun& run) { return isAscii(run.text); })) return runs;
    std::optional<text::StyledText> undone = undoneLatin1Reading(runs);
    text::StyledText out;
    for (const text::StyledRun& run : undone ? *undone : runs) appendRun(out, run, target);
    return out;
}

}  // namespace

text::StyledText fitForLatinFonts(const text::StyledText& runs) { return fitted(runs, Target::latinFonts); }

namespace {

// True when fitted() gives the runs as they are for the target.
bool fitsAsTheyAre(const text::StyledText& runs, Target target) {
    bool beyondAscii = false;
    for (const text::StyledRun& run : runs)
        if (!keptAsItIs(run.text, beyondAscii, target)) return false;
    if (!beyondAscii) return true;
    if (undoneLatin1Reading(runs)) return false;
    // Beyond ASCII the runs are built anew: empty ones go, and neighbours
    // of the same styles become one.
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].text.empty() || (i > 0 && runs[i].styles == runs[i - 1].styles)) return false;
    return true;
}

}  // namespace

bool fitsLatinFonts(const text::StyledText& runs) { return fitsAsTheyAre(runs, Target::latinFonts); }

bool fitsLatinFonts(std::string_view text) {
    bool beyondAscii = false;
    return keptAsItIs(text, beyondAscii) && !(beyondAscii && text::undoLatin1Reading(text));
}

// A character of the LaTeX table is kept, and so is one that is no
// singleton, no wide space, no format character, no compatibility form
// and no Latin letter without a LaTeX form. The tests are appendRun's, in
// its order.
bool keptForLatinFonts(text::CodePoint cp) {
    if (!isWellDecoded(cp)) return false;
    if (findLatexCharacter(cp.value) != nullptr) return true;
    return keptForLatinFonts(cp, text::canonicalDecomposition(cp.value));
}

bool keptForLatinFonts(text::CodePoint cp, const text::Decomposition& parts) {
    const char32_t c = cp.value;
    if (!isWellDecoded(cp)) return false;
    // The decomposition tells both whether the character is a singleton
    // and, for a letter, whether it has a LaTeX form.
    if ((parts.marks.empty() && parts.base != c) || isWideSpace(c) || text::isFormatCharacter(c)) return false;
    if (text::compatibilityForm(c).kind != text::CompatibilityKind::none) return false;
    return !text::isLetter(c) || parts.base < 0x80;
}


text::StyledText fitForUnicode(const text::StyledText& runs) { return fitted(runs, Target::unicode); }

bool fitsUnicode(const text::StyledText& runs) { return fitsAsTheyAre(runs, Target::unicode); }

bool fitsUnicode(std::string_view text) {
    bool beyondAscii = false;
    return keptAsItIs(text, beyondAscii, Target::unicode) && !(beyondAscii && text::undoLatin1Reading(text));
}

// For a Unicode format, appendRun keeps a character that is no singleton,
// no wide space, no format character (a joiner kept between two letters
// is left to appendRun), no typographic form, and no letter of another
// script (which a Latin word may take a twin for), in its order of tests.
bool keptForUnicode(text::CodePoint cp) {
    const char32_t c = cp.value;
    if (!isWellDecoded(cp) || singletonOf(c) != c || isWideSpace(c) || text::isFormatCharacter(c)) return false;
    if (isTypographicForm(c, text::compatibilityForm(c))) return false;
    return !(text::isLetter(c) && scriptOf(c) == Script::other);
}

std::string fitForUnicode(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string out;
    for (const text::StyledRun& run : fitted({{std::string(text), text::plain}}, Target::unicode)) out += run.text;
    return out;
}

std::optional<text::StyledText> undoneLatin1Reading(const text::StyledText& runs) {
    if (std::none_of(runs.begin(), runs.end(),
                     [](const text::StyledRun& run) { return text::mayBeLatin1Reading(run.text); }))
        return std::nullopt;
    std::string whole;
    for (const text::StyledRun& run : runs) whole += run.text;
    if (!text::undoLatin1Reading(whole)) return std::nullopt;
    text::StyledText out = runs;
    for (text::StyledRun& run : out) {
        std::optional<std::string> undone = text::undoLatin1Reading(run.text);
        if (undone) run.text = std::move(*undone);
        else if (!text::isValidUtf8(run.text) || !std::all_of(run.text.begin(), run.text.end(), [](char c) {
                     return static_cast<unsigned char>(c) < 0x80;
                 }))
            return std::nullopt;
    }
    return out;
}

namespace {

// True when the text holds a character from U+0340 on, whose UTF-8 lead
// byte is 0xCD or above: a letter of a script other than Latin is one,
// while Latin's accented letters are mostly below.
bool holdsBeyondLatinExtended(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xCD; });
}

}  // namespace

std::optional<record::Person> inNameScript(const record::Person& person) {
    if (person.isGroup || !(holdsBeyondLatinExtended(person.family) || holdsBeyondLatinExtended(person.given) ||
                            holdsBeyondLatinExtended(person.suffix)))
        return std::nullopt;
    if (!text::isLatinScriptName({person.family, person.given, person.suffix})) return std::nullopt;
    record::Person out{text::withLoneLettersAsLatin(person.family), text::withLoneLettersAsLatin(person.given),
                       text::withLoneLettersAsLatin(person.suffix), false};
    if (out == person) return std::nullopt;
    return out;
}

}  // namespace feedbib::writers
