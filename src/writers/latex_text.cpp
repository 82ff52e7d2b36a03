#include "writers/latex_text.hpp"

#include "latex_characters.hpp"
#include "latin_text.hpp"
#include "title_words.hpp"

#include "text/decomposition.hpp"
#include "text/mis_decoding.hpp"
#include "text/scripts.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <array>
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

// The notes of left-out signs that live on this thread, the innermost.
thread_local LeftOutSigns* leftOutNotes = nullptr;

// How many signs were left out on this thread, noted or not.
thread_local std::size_t leftOutCount = 0;

// Notes a sign left out with the innermost notes, if any.
void noteLeftOut(char32_t sign) {
    ++leftOutCount;
    if (leftOutNotes != nullptr) leftOutNotes->note(sign);
}

// The LaTeX of a value without the blank that a sign left out at its end
// leaves there.
std::string withoutBlankLeftAtTheEnd(std::string out, std::size_t leftOutBefore) {
    if (leftOutCount != leftOutBefore && !out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The form a character without one of its own is written with: a Latin
// letter or a sign the nearest one's, from the table of nearest forms (ɸ,
// drawn with a straight stroke, is {$\phi$}); another Latin letter taken
// from Greek its Greek namesake's (ɣ is {$\gamma$}). Empty when there is
// none.
std::string_view substituteForm(char32_t c) {
    if (std::string_view near = nearestLatexForm(c); !near.empty()) return near;
    if (!text::isLetter(c)) return {};
    char32_t greek = text::greekNamesake(c);
    const LatexCharacter* own = greek != 0 ? findLatexCharacter(greek) : nullptr;
    return own != nullptr ? own->latex : std::string_view();
}

// True when a character with no LaTeX form, nor one to put in its stead,
// is left out rather than kept in UTF-8: a Latin letter or a sign. A
// letter of another script stays, for the engines that read UTF-8 (whole
// words in Cyrillic, Greek outside math, CJK), and so do the signs of CJK
// text (U+3000 to U+303F).
bool leftOutWithoutForm(char32_t c) {
    if (text::isLetter(c)) return text::scriptOf(c) == text::Script::latin;
    return !(c >= 0x3000 && c <= 0x303F);
}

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
    buffer.assign(1, '{');
    buffer += form.substr(2, form.size() - 4);
    buffer += '}';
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
    for (std::size_t i = text.find('$'); i != none; i = text.find('$', i + 1)) {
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

// Appends an accented letter from its base letter and its combining
// marks, as nested LaTeX accents: "{\\'e}", "{\\c{c}}", "{\\'{{\\"u}}}".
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
void appendAccentedLetter(std::string& out, char32_t base, std::u32string_view allMarks) {
    std::size_t accents = 0;
    for (char32_t mark : allMarks)
        if (findLatexAccent(mark) != nullptr) ++accents;
    if (accents == 0) {
        out += static_cast<char>(base);
        return;
    }
    // Written from the outside in: the last accent outermost, each one
    // after the first taking the one before it in a group of its own.
    out += '{';
    std::size_t left = accents;
    for (auto mark = allMarks.rbegin(); mark != allMarks.rend(); ++mark) {
        const LatexAccent* accent = findLatexAccent(*mark);
        if (accent == nullptr) continue;
        out += accent->command;
        if (--left > 0) {
            out += "{{";
        } else if (accent->takesBraces) {
            out += '{';
            out += static_cast<char>(base);
            out += '}';
        } else {
            out += static_cast<char>(base);
        }
    }
    for (std::size_t k = 1; k < accents; ++k) out += "}}";
    out += '}';
}

// True when the byte at `pos` is an ASCII letter that combining marks
// follow.
bool markedLetterAt(std::string_view text, std::size_t pos) {
    return pos + 1 < text.size() && static_cast<unsigned char>(text[pos + 1]) >= 0x80 &&
           isAsciiLetter(static_cast<unsigned char>(text[pos])) && isCombiningMark(decodeAt(text, pos + 1).value);
}

// Whether the characters written are checked for being ones that fitting
// for LaTeX's fonts keeps as they are (when the text was not fitted
// before).
enum class Fit { unchecked, checked };

// One character of text (a code point and the combining marks after it)
// appended as LaTeX. Returns where the next character starts, whether
// this one is a capital letter and, when checked, whether fitting keeps
// every character taken (true when unchecked).
struct Written {
    std::size_t next;
    bool isCapital;
    bool kept = true;
};
Written appendCharacter(std::string& out, std::string_view text, std::size_t pos, const std::vector<bool>& paired,
                        Fit fit) {
    auto byte = static_cast<unsigned char>(text[pos]);
    // ASCII is written here, but for a letter that combining marks follow:
    // it is built with them below. (The LaTeX table starts beyond ASCII.)
    if (byte < 0x80 && !markedLetterAt(text, pos)) {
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

    const bool checked = fit == Fit::checked;
    text::CodePoint cp = decodeAt(text, pos);
    bool kept = true;
    std::u32string following;
    std::size_t end = pos + cp.length;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
        text::CodePoint mark = decodeAt(text, end);
        if (!isCombiningMark(mark.value)) break;
        kept = kept && (!checked || keptForLatinFonts(mark));
        following.push_back(mark.value);
        end += mark.length;
    }
    const bool capital = isCapitalLetter(cp.value);
    const LatexCharacter* own = findLatexCharacter(cp.value);
    // The check for the character itself, with its decomposition where it
    // is at hand. An ASCII letter with marks is kept.
    const bool ascii = cp.value < 0x80;
    if (checked && !ascii && (own != nullptr || isCombiningMark(cp.value))) kept = kept && keptForLatinFonts(cp);
    if (own != nullptr && following.empty()) {
        out += own->latex;
        return {end, capital, kept};
    }
    if (!isCombiningMark(cp.value)) {
        text::Decomposition parts = canonicalDecomposition(cp.value);
        if (checked && !ascii && own == nullptr) kept = kept && keptForLatinFonts(cp, parts);
        parts.marks.insert(parts.marks.end(), following.begin(), following.end());
        if (isAsciiLetter(parts.base) && !parts.marks.empty()) {
            appendAccentedLetter(out, parts.base, parts.marks);
            return {end, capital, kept};
        }
    }
    // No LaTeX form for the whole: the character's own form, without the
    // marks that LaTeX cannot put on it; or the character in UTF-8, and its
    // marks after it.
    if (own != nullptr) {
        out += own->latex;
        return {end, capital, kept};
    }
    if (cp.value >= 0x80 && cp.value < 0xA0) {
        // C1 control characters go, as the C0 ones do.
    } else if (isCombiningMark(cp.value)) {
        // A mark stays on a letter in UTF-8 before it; with none to go on,
        // it goes too.
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0x80) appendUtf8(out, cp.value);
    } else if (std::string_view near = substituteForm(cp.value); !near.empty()) {
        out += near;
    } else if (leftOutWithoutForm(cp.value)) {
        noteLeftOut(cp.value);
        // A sign that stood alone between blanks leaves one blank, and one
        // that opened the text none.
        const std::size_t after = pos + cp.length;
        if ((out.empty() || out.back() == ' ') && after < text.size() && text[after] == ' ')
            return {after + 1, capital, kept};
    } else {
        appendUtf8(out, cp.value);
    }
    return {pos + cp.length, capital, kept};
}

// Appends the styles of a run as the commands around its text. An
// argument that would start with a backslash starts with an empty group
// instead: bibtex takes a brace followed by a backslash for a special
// character and changes the case of every letter in it, protected or not.
void appendStyled(std::string& out, std::string_view text, unsigned styles) {
    if (text.empty()) return;
    const char* commands[4];
    std::size_t count = 0;
    // The outermost first.
    if (styles & text::bold) commands[count++] = "\\textbf";
    if (styles & text::italic) commands[count++] = "\\textit";
    if (styles & text::subscript) commands[count++] = "\\textsubscript";
    if (styles & text::superscript) commands[count++] = "\\textsuperscript";
    // Each argument but the innermost starts with the next command's
    // backslash.
    for (std::size_t k = 0; k < count; ++k) {
        out += commands[k];
        out += '{';
        if (k + 1 < count || text.front() == '\\') out += "{}";
    }
    out += text;
    out.append(count, '}');
}

// Whether the words holding a capital are put in braces.
enum class Protection { none, words };

// The bytes written as they stand: printable ASCII that LaTeX and bibtex
// take as text, no math and no brace.
constexpr std::string_view specialBytes = "\\{}%&#_$~^<>|";
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x7F; ++byte) plain[byte] = specialBytes.find(static_cast<char>(byte)) == none;
    return plain;
}();

bool isPlainByte(char c) { return plainBytes[static_cast<unsigned char>(c)]; }

// How many bytes at the start of the text are written as they stand.
std::size_t plainPrefix(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && isPlainByte(text[end])) ++end;
    return end;
}

// True when every byte of the text is written as it stands.
bool writtenAsItStands(std::string_view text) { return plainPrefix(text) == text.size(); }

bool isCapitalAscii(char c) { return c >= 'A' && c <= 'Z'; }

// Appends text that is written as it stands, its words that hold a
// capital in braces where they are protected.
void appendProtectedWords(std::string& out, std::string_view text, Protection protection, std::size_t offset,
                          const record::KeptTitleWords* kept) {
    if (protection == Protection::none) {
        out += text;
        return;
    }
    // The text between protected words goes out in one piece.
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool capital = false;
        for (; end < text.size() && text[end] != ' '; ++end) capital = capital || isCapitalAscii(text[end]);
        if (capital && kept->keepsWordAt(offset + i)) {
            out.append(text, written, i - written);
            out += '{';
            out.append(text, i, end - i);
            out += '}';
            written = end;
        }
        i = end;
    }
    out.append(text, written, text.size() - written);
}

// A stretch of plain bytes: where it ends and whether it holds a capital.
struct Stretch {
    std::size_t end;
    bool capital;
};

// The stretch of plain bytes that starts at `pos`. It ends before a blank
// when words are protected, and before a letter that combining marks
// follow, which appendCharacter builds with them.
Stretch plainStretch(std::string_view text, std::size_t pos, Protection protection) {
    Stretch stretch{pos, false};
    for (; stretch.end < text.size(); ++stretch.end) {
        char c = text[stretch.end];
        if (!isPlainByte(c) || (c == ' ' && protection == Protection::words)) break;
        if (markedLetterAt(text, stretch.end)) break;
        stretch.capital = stretch.capital || isCapitalAscii(c);
    }
    return stretch;
}

// Appends one run as LaTeX. `offset` is where the run starts in the whole
// text, and `kept` says, when words are protected, which words of the
// whole text keep their case.
// Gives false, as soon as it is found, when the characters are checked
// and fitting for LaTeX's fonts would change one; true otherwise.
bool appendRunText(std::string& out, std::string_view text, Math math, Protection protection, std::size_t offset,
                   const record::KeptTitleWords* kept, Fit fit = Fit::unchecked) {
    // The words before the one that holds the first byte not written as it
    // stands go out as they are; no math span or brace is among them.
    const std::size_t plain = plainPrefix(text);
    if (plain == text.size()) {
        appendProtectedWords(out, text, protection, offset, kept);
        return true;
    }
    const std::size_t blank = text.rfind(' ', plain);
    const std::size_t start = blank == none ? 0 : blank;
    appendProtectedWords(out, text.substr(0, start), protection, offset, kept);

    const std::vector<Span> spans = mathSpans(text, math);
    // Only a brace looks up whether it is paired.
    const bool braces = text.find('{', start) != none || text.find('}', start) != none;
    const std::vector<bool> paired = braces ? pairedBraces(text, spans) : std::vector<bool>();
    // Each word goes straight into `out`; the braces that protect it go
    // around it once it ends.
    const bool words = protection == Protection::words;
    std::size_t wordBegin = out.size();  // where the word's LaTeX starts in `out`
    std::size_t wordStart = 0;           // where its first written character is in the text
    bool wordHasCapital = false;
    auto endWord = [&] {
        if (!words || out.size() == wordBegin) return;
        if (wordHasCapital && kept->keepsWordAt(offset + wordStart)) {
            bool command = out[wordBegin] == '\\';
            out.insert(wordBegin, command ? "{{" : "{");
            out += command ? "}}" : "}";
        }
        wordHasCapital = false;
    };
    std::size_t next = 0;
    for (std::size_t i = start; i < text.size();) {
        if (text[i] == ' ') {
            endWord();
            out += ' ';
            wordBegin = out.size();
            ++i;
            continue;
        }
        // A character that starts the word, or follows only characters
        // that wrote nothing, is where the word starts.
        if (out.size() == wordBegin) wordStart = i;
        if (next < spans.size() && i == spans[next].begin) {
            std::string_view kept = text.substr(i, spans[next].end - i);
            out += mathText(kept).value_or(std::string());
            wordHasCapital = wordHasCapital || std::any_of(kept.begin(), kept.end(), isCapitalAscii);
            i = spans[next++].end;
            continue;
        }
        // A stretch of plain bytes goes out at once; it never reaches a
        // math span, which starts at a dollar.
        Stretch stretch = plainStretch(text, i, protection);
        if (stretch.end > i) {
            out.append(text, i, stretch.end - i);
            wordHasCapital = wordHasCapital || stretch.capital;
            i = stretch.end;
            continue;
        }
        Written written = appendCharacter(out, text, i, paired, fit);
        if (!written.kept) return false;
        wordHasCapital = wordHasCapital || written.isCapital;
        i = written.next;
    }
    endWord();
    return true;
}

// The runs, already fit for LaTeX's fonts, as LaTeX; with a title's
// case, its kept words protected.
struct TitleCase {
    const text::StyledText& abstract;
    record::TitleCaseRule rule;
};
std::string runsLatex(const text::StyledText& runs, Math math, const TitleCase* title) {
    std::size_t size = 0;
    for (const text::StyledRun& run : runs) size += run.text.size();
    if (size == 0) return {};  // no abstract, most often
    const Protection protection = title != nullptr ? Protection::words : Protection::none;
    std::optional<record::KeptTitleWords> kept;
    if (title != nullptr) kept = keptWordsOf(runs, title->abstract, title->rule);
    const record::KeptTitleWords* keptWords = kept ? &*kept : nullptr;
    std::string out;
    out.reserve(size + size / 4 + 16);
    std::string piece;
    std::size_t offset = 0;
    for (const text::StyledRun& run : runs) {
        if (run.styles == text::plain) {
            appendRunText(out, run.text, math, protection, offset, keptWords);
        } else {
            piece.clear();
            appendRunText(piece, run.text, math, protection, offset, keptWords);
            appendStyled(out, piece, run.styles);
        }
        offset += run.text.size();
    }
    return out;
}

std::string styledLatex(const text::StyledText& given, Math math, const TitleCase* title = nullptr) {
    const std::size_t leftOutBefore = leftOutCount;
    if (fitsLatinFonts(given)) return withoutBlankLeftAtTheEnd(runsLatex(given, math, title), leftOutBefore);
    return withoutBlankLeftAtTheEnd(runsLatex(fitForLatinFonts(given), math, title), leftOutBefore);
}

// True when the character before a straight double quote opens a quotation
// there: none, a blank or an opening bracket.
bool opensQuotation(char before) {
    return before == 0 || before == ' ' || before == '(' || before == '[' || before == '{' || before == '\n' ||
           before == '\t';
}

// The runs with their straight double quotes as TeX's quotes, outside
// TeX math kept as written. They are ASCII, as the first word's exemption
// from protection wants its leading punctuation.
text::StyledText withTexQuotes(const text::StyledText& runs) {
    text::StyledText out = runs;
    char before = 0;
    for (text::StyledRun& run : out) {
        if (run.text.find('"') == none) {
            if (!run.text.empty()) before = run.text.back();
            continue;
        }
        const std::vector<Span> spans = mathSpans(run.text, Math::kept);
        std::string quoted;
        std::size_t next = 0;
        for (std::size_t i = 0; i < run.text.size(); ++i) {
            if (next < spans.size() && i == spans[next].begin) {
                quoted.append(run.text, i, spans[next].end - i);
                i = spans[next++].end - 1;
                before = run.text[i];
                continue;
            }
            char c = run.text[i];
            if (c == '"') quoted += opensQuotation(before) ? "``" : "''";
            else quoted += c;
            before = c;
        }
        run.text = std::move(quoted);
    }
    return out;
}

}  // namespace

LeftOutSigns::LeftOutSigns() : outer_(leftOutNotes) { leftOutNotes = this; }

LeftOutSigns::~LeftOutSigns() { leftOutNotes = outer_; }

void LeftOutSigns::note(char32_t sign) {
    if (std::find(signs_.begin(), signs_.end(), sign) == signs_.end()) signs_.push_back(sign);
}

std::string latexText(std::string_view value) {
    // Most values (names, volumes, pages, identifiers) need no more.
    if (writtenAsItStands(value)) return std::string(value);
    if (std::optional<std::string> undone = text::undoLatin1Reading(value)) return latexText(*undone);
    // Most others (names with accents) need no fitting: they are written at
    // once, and checked as they are.
    std::string out;
    const std::size_t leftOutBefore = leftOutCount;
    if (appendRunText(out, value, Math::escaped, Protection::none, 0, nullptr, Fit::checked))
        return withoutBlankLeftAtTheEnd(std::move(out), leftOutBefore);
    return styledLatex({{std::string(value), text::plain}}, Math::escaped);
}

std::string latexAbstract(const text::StyledText& abstract) {
    const bool quotes = std::any_of(abstract.begin(), abstract.end(),
                                    [](const text::StyledRun& run) { return run.text.find('"') != none; });
    if (quotes) return styledLatex(withTexQuotes(abstract), Math::kept);
    return styledLatex(abstract, Math::kept);
}

std::string latexTitle(const text::StyledText& title, const text::StyledText& abstract, record::TitleCaseRule rule) {
    const TitleCase titleCase{abstract, rule};
    std::optional<text::StyledText> undone = undoneLatin1Reading(title);
    const text::StyledText& given = undone ? *undone : title;
    const bool quotes = std::any_of(given.begin(), given.end(),
                                    [](const text::StyledRun& run) { return run.text.find('"') != none; });
    if (quotes) return styledLatex(withTexQuotes(given), Math::kept, &titleCase);
    return styledLatex(given, Math::kept, &titleCase);
}

}  // namespace feedbib::writers
