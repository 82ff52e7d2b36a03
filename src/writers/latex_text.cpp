#include "writers/latex_text.hpp"

#include "latex_characters.hpp"
#include "latin_text.hpp"
#include "title_words.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace feedbib::writers {

namespace {

using text::appendUtf8;
using text::canonicalDecomposition;
using text::decodeAt;
using text::isCapitalLetter;
using text::isCombiningMark;

constexpr std::size_t none = std::string_view::npos;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Braces counted two ways: as bibtex counts them (every brace character,
// escaped or not) and as TeX does (a brace after a backslash is a
// character, not a group). Text kept as written must balance both ways.
bool bracesBalance(std::string_view text) {
    int bibtexDepth = 0;
    int texDepth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[i + 1];
            if (next == '{') ++bibtexDepth;
            if (next == '}' && --bibtexDepth < 0) return false;
            ++i;
            continue;
        }
        if (c == '{') {
            ++bibtexDepth;
            ++texDepth;
        } else if (c == '}') {
            if (--bibtexDepth < 0 || --texDepth < 0) return false;
        }
    }
    return bibtexDepth == 0 && texDepth == 0;
}

// A character's form inside TeX math: a math symbol's own form without
// its dollars ("{$\\alpha$}" gives "{\\alpha}"), or a space's; empty for a
// character that has none there.
std::string_view mathForm(char32_t c, std::string& buffer) {
    const LatexCharacter* own = findLatexCharacter(c);
    if (own == nullptr) return {};
    std::string_view form = own->latex;
    if (form == " " || form == "~" || form == "\\,") return form;
    if (form.size() < 4 || !form.starts_with("{$") || !form.ends_with("$}")) return {};
    buffer = "{" + std::string(form.substr(2, form.size() - 4)) + "}";
    return buffer;
}

// TeX math as it is written: its characters beyond ASCII in their math
// forms. Empty when one of them has none.
std::optional<std::string> mathText(std::string_view math) {
    std::string out;
    std::string buffer;
    for (std::size_t i = 0; i < math.size();) {
        auto byte = static_cast<unsigned char>(math[i]);
        if (byte < 0x80) {
            out += math[i++];
            continue;
        }
        text::CodePoint cp = decodeAt(math, i);
        std::string_view form = mathForm(cp.value, buffer);
        if (form.empty()) return std::nullopt;
        out += form;
        i += cp.length;
    }
    return out;
}

// The end (past the closing `$`) of the TeX math span that starts at the
// `$` at `pos`, or `none` when no span that may be kept as written starts
// there.
std::size_t mathSpanEnd(std::string_view text, std::size_t pos) {
    std::size_t j = pos + 1;
    while (j < text.size() && text[j] != '$') j += text[j] == '\\' ? 2 : 1;
    if (j >= text.size()) return none;
    std::string_view inside = text.substr(pos + 1, j - pos - 1);
    if (inside.find_first_of("\\^_{") == none) return none;
    if (inside.find_first_of("%#&") == none && bracesBalance(inside) && text::isValidUtf8(inside) && mathText(inside)) {
        for (unsigned char c : inside)
            if (c < 0x20 || c == 0x7F) return none;
        return j + 1;
    }
    return none;
}

// Where a kind of text may hold TeX math kept as written.
enum class Math { escaped, kept };

// Start and end of each TeX math span of a text, in order.
struct Span {
    std::size_t begin;
    std::size_t end;
};
std::vector<Span> mathSpans(std::string_view text, Math math) {
    std::vector<Span> spans;
    if (math == Math::escaped) return spans;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$') continue;
        std::size_t end = mathSpanEnd(text, i);
        if (end == none) continue;
        spans.push_back({i, end});
        i = end - 1;
    }
    return spans;
}

// For every byte of the text outside the math spans that is a brace: true
// when it pairs with another brace outside them.
std::vector<bool> pairedBraces(std::string_view text, const std::vector<Span>& spans) {
    std::vector<bool> paired(text.size(), false);
    std::vector<std::size_t> open;
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (next < spans.size() && i == spans[next].begin) {
            i = spans[next++].end - 1;
            continue;
        }
        if (text[i] == '{') {
            open.push_back(i);
        } else if (text[i] == '}' && !open.empty()) {
            paired[open.back()] = true;
            paired[i] = true;
            open.pop_back();
        }
    }
    return paired;
}

// An accented letter from its base letter and its combining marks, as
// nested LaTeX accents: "{\\'e}", "{\\c{c}}", "{\\'{{\\"u}}}". Empty when
// a mark has no LaTeX accent.
// An accent over an accented letter takes it in a group of its own: biber
// reads accents back into UTF-8 letters, and "\\'{\\"u}" would become
// "\\'ü", an accent over the first byte of a UTF-8 letter, where
// "\\'{{\\"u}}" becomes "\\'{ü}", which LaTeX prints.
// An accented i or j keeps its letter: LaTeX's font encodings put the
// accent on the dotless form themselves, and biber reads "\\'\\i" back as
// a dotless i and a combining accent, which LaTeX then cannot print.
// A mark that LaTeX's Latin fonts cannot put on a letter (the horn and the
// hook above of Vietnamese) is left out; with none left, the letter stands
// alone.
std::string accentedLetter(char32_t base, const std::vector<char32_t>& allMarks) {
    std::string inner(1, static_cast<char>(base));
    std::vector<const LatexAccent*> accents;
    for (char32_t mark : allMarks)
        if (const LatexAccent* accent = findLatexAccent(mark)) accents.push_back(accent);
    if (accents.empty()) return inner;
    for (std::size_t k = 0; k < accents.size(); ++k) {
        const LatexAccent* accent = accents[k];
        std::string command(accent->command);
        if (k > 0)
            inner = command + "{{" + inner + "}}";
        else if (accent->takesBraces)
            inner = command + "{" + inner + "}";
        else
            inner = command + inner;
    }
    return "{" + inner + "}";
}

// One character of text (a code point and the combining marks after it)
// appended as LaTeX. Returns where the next character starts and whether
// this one is a capital letter.
struct Written {
    std::size_t next;
    bool isCapital;
};
Written appendCharacter(std::string& out, std::string_view text, std::size_t pos, const std::vector<bool>& paired) {
    auto byte = static_cast<unsigned char>(text[pos]);
    bool nextIsAscii = pos + 1 >= text.size() || static_cast<unsigned char>(text[pos + 1]) < 0x80;
    if (byte < 0x80 && (!isAsciiLetter(byte) || nextIsAscii)) {
        char c = static_cast<char>(byte);
        switch (c) {
            case '\\': out += "\\textbackslash{}"; break;
            case '{': out += paired[pos] ? "\\{" : "\\textbraceleft{}"; break;
            case '}': out += paired[pos] ? "\\}" : "\\textbraceright{}"; break;
            case '%': case '&': case '#': case '_': case '$':
                out += '\\';
                out += c;
                break;
            case '~': out += "\\textasciitilde{}"; break;
            case '^': out += "\\textasciicircum{}"; break;
            case '<': out += "\\textless{}"; break;
            case '>': out += "\\textgreater{}"; break;
            case '|': out += "\\textbar{}"; break;
            case '\t': case '\n': case '\r': out += ' '; break;
            default:
                if (byte >= 0x20 && byte != 0x7F) out += c;
                break;
        }
        return {pos + 1, c >= 'A' && c <= 'Z'};
    }

    text::CodePoint cp = decodeAt(text, pos);
    std::vector<char32_t> following;
    std::size_t end = pos + cp.length;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
        text::CodePoint mark = decodeAt(text, end);
        if (!isCombiningMark(mark.value)) break;
        following.push_back(mark.value);
        end += mark.length;
    }
    const bool capital = isCapitalLetter(cp.value);
    const LatexCharacter* own = findLatexCharacter(cp.value);
    if (own != nullptr && following.empty()) {
        out += own->latex;
        return {end, capital};
    }
    if (!isCombiningMark(cp.value)) {
        text::Decomposition parts = canonicalDecomposition(cp.value);
        parts.marks.insert(parts.marks.end(), following.begin(), following.end());
        if (isAsciiLetter(parts.base) && !parts.marks.empty()) {
            out += accentedLetter(parts.base, parts.marks);
            return {end, capital};
        }
    }
    // No LaTeX form for the whole: the character's own form, without the
    // marks that LaTeX cannot put on it; or the character in UTF-8, and its
    // marks after it.
    if (own != nullptr) {
        out += own->latex;
        return {end, capital};
    }
    if (cp.value >= 0x80 && cp.value < 0xA0) {
        // C1 control characters go, as the C0 ones do.
    } else if (isCombiningMark(cp.value) && (out.empty() || static_cast<unsigned char>(out.back()) < 0x80)) {
        // A mark with no letter in UTF-8 before it to go on goes too.
    } else {
        appendUtf8(out, cp.value);
    }
    return {pos + cp.length, capital};
}

// The styles of a run as the commands around its text. An argument that
// would start with a backslash starts with an empty group instead: bibtex
// takes a brace followed by a backslash for a special character and
// changes the case of every letter in it, protected or not.
std::string styled(std::string text, unsigned styles) {
    if (text.empty()) return text;
    auto wrap = [&text](const char* command) {
        text = std::string(command) + "{" + (text.front() == '\\' ? "{}" : "") + text + "}";
    };
    if (styles & html::superscript) wrap("\\textsuperscript");
    if (styles & html::subscript) wrap("\\textsubscript");
    if (styles & html::italic) wrap("\\textit");
    if (styles & html::bold) wrap("\\textbf");
    return text;
}

// Whether the words holding a capital are put in braces.
enum class Protection { none, words };

// True for a byte written as it stands: printable ASCII that LaTeX and
// bibtex take as text, no math and no brace.
bool isPlainByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return false;
    switch (c) {
        case '\\': case '{': case '}': case '%': case '&': case '#': case '_': case '$':
        case '~': case '^': case '<': case '>': case '|':
            return false;
        default:
            return true;
    }
}

// True when every byte of the text is written as it stands.
bool writtenAsItStands(std::string_view text) { return std::all_of(text.begin(), text.end(), isPlainByte); }

// A run of text that is written as it stands, its words that hold a capital
// in braces where they are protected.
std::string protectedWords(std::string_view text, Protection protection, std::size_t offset,
                           std::size_t unprotectedEnd) {
    if (protection == Protection::none) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            out += ' ';
            ++i;
            continue;
        }
        std::size_t end = std::min(text.find(' ', i), text.size());
        std::string_view word = text.substr(i, end - i);
        bool capital = std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        if (capital && offset + i >= unprotectedEnd) {
            out += '{';
            out += word;
            out += '}';
        } else {
            out += word;
        }
        i = end;
    }
    return out;
}

// One run as LaTeX. `offset` is where the run starts in the whole text and
// `unprotectedEnd` where the part that is never protected (the first word,
// when it is a word with only its first letter capital) ends.
std::string runText(std::string_view text, Math math, Protection protection, std::size_t offset,
                    std::size_t unprotectedEnd) {
    if (writtenAsItStands(text)) return protectedWords(text, protection, offset, unprotectedEnd);
    std::vector<Span> spans = mathSpans(text, math);
    std::vector<bool> paired = pairedBraces(text, spans);
    std::string out;
    std::string word;
    bool wordHasCapital = false;
    std::size_t wordStart = 0;
    auto endWord = [&] {
        if (word.empty()) return;
        bool protect = protection == Protection::words && wordHasCapital && offset + wordStart >= unprotectedEnd;
        if (protect && word.front() == '\\')
            out += "{{" + word + "}}";
        else if (protect)
            out += "{" + word + "}";
        else
            out += word;
        word.clear();
        wordHasCapital = false;
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (next < spans.size() && i == spans[next].begin) {
            if (word.empty()) wordStart = i;
            std::string_view kept = text.substr(i, spans[next].end - i);
            // Without words to protect, the text goes straight out.
            (protection == Protection::none ? out : word) += mathText(kept).value_or(std::string());
            for (char c : kept)
                if (c >= 'A' && c <= 'Z') wordHasCapital = true;
            i = spans[next++].end;
            continue;
        }
        if (text[i] == ' ') {
            endWord();
            out += ' ';
            ++i;
            continue;
        }
        if (protection == Protection::none) {
            // Without words to protect, a stretch of printable ASCII that
            // holds no special goes out at once; a letter that marks may
            // follow is left to appendCharacter.
            std::size_t limit = next < spans.size() ? spans[next].begin : text.size();
            std::size_t end = i;
            while (end < limit && isPlainByte(text[end]) &&
                   !(isAsciiLetter(static_cast<unsigned char>(text[end])) && end + 1 < text.size() &&
                     static_cast<unsigned char>(text[end + 1]) >= 0x80))
                ++end;
            if (end > i) {
                out.append(text, i, end - i);
                i = end;
            } else {
                i = appendCharacter(out, text, i, paired).next;
            }
            continue;
        }
        if (word.empty()) wordStart = i;
        Written written = appendCharacter(word, text, i, paired);
        wordHasCapital = wordHasCapital || written.isCapital;
        i = written.next;
    }
    endWord();
    return out;
}

std::string styledLatex(const html::StyledText& given, Math math, Protection protection) {
    const html::StyledText runs = fitForLatinFonts(given);
    std::string whole;
    for (const html::StyledRun& run : runs) whole += run.text;
    std::size_t unprotectedEnd = protection == Protection::words ? exemptFirstWordEnd(whole) : 0;
    std::string out;
    std::size_t offset = 0;
    for (const html::StyledRun& run : runs) {
        out += styled(runText(run.text, math, protection, offset, unprotectedEnd), run.styles);
        offset += run.text.size();
    }
    return out;
}

}  // namespace

std::string latexText(std::string_view value) {
    // Most values (names, volumes, pages, identifiers) need no more.
    if (writtenAsItStands(value)) return std::string(value);
    return styledLatex({{std::string(value), html::plain}}, Math::escaped, Protection::none);
}

std::string latexAbstract(const html::StyledText& abstract) {
    return styledLatex(abstract, Math::kept, Protection::none);
}

std::string latexTitle(const html::StyledText& title) { return styledLatex(title, Math::kept, Protection::words); }

}  // namespace feedbib::writers
