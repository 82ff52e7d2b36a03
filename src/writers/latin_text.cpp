#include "latin_text.hpp"

#include "latex_characters.hpp"

#include "text/decomposition.hpp"
#include "text/scripts.hpp"
#include "text/text.hpp"

#include <algorithm>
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
void append(html::StyledText& runs, std::string_view text, unsigned styles) {
    if (text.empty()) return;
    if (runs.empty() || runs.back().styles != styles) runs.push_back({{}, styles});
    runs.back().text += text;
}

bool isWordCharacter(char32_t c) { return text::isLetter(c) || text::isCombiningMark(c); }

// The letters of one word: the other script's letters become their Latin
// twins when they are typing slips; Latin letters without a LaTeX form
// become ASCII letters.
std::string fittedWord(const std::u32string& word) {
    const bool twins = text::takesLatinTwins(word);
    std::string out;
    for (char32_t c : word) {
        std::string replacement;
        if (text::isLetter(c) && !hasLatexForm(c)) {
            Script script = scriptOf(c);
            if (script == Script::other && twins) replacement = text::latinTwin(c);
            else if (script == Script::latin) replacement = text::asciiLetters(c);
        }
        if (replacement.empty()) text::appendUtf8(out, c);
        else out += replacement;
    }
    return out;
}

// The text with each word fitted.
std::string fittedWords(std::string_view text) {
    std::string out;
    std::u32string word;
    auto endWord = [&] {
        if (!word.empty()) out += fittedWord(word);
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
void appendRun(html::StyledText& runs, const html::StyledRun& run) {
    if (isAscii(run.text)) {
        append(runs, run.text, run.styles);
        return;
    }
    const std::string_view text = run.text;
    html::StyledText pieces;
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
        if (findLatexCharacter(c) == nullptr) c = singletonOf(c);
        if (c < 0x80 || findLatexCharacter(c) != nullptr) {
            text::appendUtf8(plain, c);
        } else if (isWideSpace(c)) {
            plain += ' ';
        } else if (text::isFormatCharacter(c)) {
            char32_t after = i < text.size() ? text::decodeAt(text, i).value : 0;
            if (isJoiner(c) && isOtherScriptLetter(before) && isOtherScriptLetter(after)) text::appendUtf8(plain, c);
        } else if (text::CompatibilityForm form = text::compatibilityForm(c); form.kind != text::CompatibilityKind::none) {
            if (form.kind == text::CompatibilityKind::other) {
                plain += form.text;
            } else {
                append(pieces, plain, run.styles);
                plain.clear();
                unsigned styles = run.styles | (form.kind == text::CompatibilityKind::superscript ? html::superscript
                                                                                                  : html::subscript);
                append(pieces, form.text, styles);
            }
            fitWords = fitWords || !isAscii(form.text);
        } else {
            text::appendUtf8(plain, c);
            fitWords = fitWords || (text::isLetter(c) && !hasLatexForm(c));
        }
        before = cp.value;
    }
    append(pieces, plain, run.styles);
    for (html::StyledRun& piece : pieces) append(runs, fitWords ? fittedWords(piece.text) : piece.text, piece.styles);
}

}  // namespace

html::StyledText fitForLatinFonts(const html::StyledText& runs) {
    if (std::all_of(runs.begin(), runs.end(), [](const html::StyledRun& run) { return isAscii(run.text); })) return runs;
    html::StyledText fitted;
    for (const html::StyledRun& run : runs) appendRun(fitted, run);
    return fitted;
}

}  // namespace feedbib::writers
