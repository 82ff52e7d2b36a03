#include "name_marks.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace feedbib::record {

namespace {

// ---- TeX accents and letters. ----

struct TexAccent {
    std::string_view command;  // after the backslash
    char32_t mark;
};

constexpr TexAccent texAccents[] = {
    {"'", 0x0301}, {"`", 0x0300}, {"^", 0x0302}, {"\"", 0x0308}, {"~", 0x0303}, {"=", 0x0304}, {".", 0x0307},
    {"c", 0x0327}, {"H", 0x030B}, {"v", 0x030C}, {"u", 0x0306}, {"k", 0x0328}, {"r", 0x030A}, {"d", 0x0323},
    {"b", 0x0331},
};

struct TexLetter {
    std::string_view command;
    char32_t letter;
};

constexpr TexLetter texLetters[] = {
    {"ss", 0x00DF}, {"o", 0x00F8}, {"O", 0x00D8}, {"l", 0x0142}, {"L", 0x0141}, {"aa", 0x00E5}, {"AA", 0x00C5},
    {"ae", 0x00E6}, {"AE", 0x00C6}, {"oe", 0x0153}, {"OE", 0x0152}, {"i", 0x0131}, {"j", 0x0237},
};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a TeX command starting at a backslash writes, and where it ends.
struct TexRead {
    std::string written;
    std::size_t end;
};

// The command's name: one non-letter, or a run of letters.
std::string_view commandName(std::string_view text, std::size_t backslash) {
    std::size_t start = backslash + 1;
    if (start >= text.size()) return {};
    if (!isAsciiLetter(text[start])) return text.substr(start, 1);
    std::size_t end = start;
    while (end < text.size() && isAsciiLetter(text[end])) ++end;
    return text.substr(start, end - start);
}

// The letter an accent goes on, at `pos`: "e", "{e}", "\i", "{\i}". The
// dotless i and j take an accent as the dotted letters do.
std::optional<TexRead> accentBase(std::string_view text, std::size_t pos) {
    bool braced = pos < text.size() && text[pos] == '{';
    std::size_t at = braced ? pos + 1 : pos;
    if (at >= text.size()) return std::nullopt;
    TexRead base;
    if (isAsciiLetter(text[at])) {
        base = {std::string(1, text[at]), at + 1};
    } else if (text[at] == '\\') {
        std::string_view name = commandName(text, at);
        if (name != "i" && name != "j") return std::nullopt;
        base = {std::string(name), at + 1 + name.size()};
        // A blank after a command word only ends it (Garc\'\i a).
        if (!braced && base.end < text.size() && text[base.end] == ' ') ++base.end;
    } else {
        return std::nullopt;
    }
    if (braced) {
        if (base.end >= text.size() || text[base.end] != '}') return std::nullopt;
        ++base.end;
    }
    return base;
}

// The command at the backslash at `pos`, when it is an accent on a letter
// or a letter of its own.
std::optional<TexRead> texCommand(std::string_view text, std::size_t pos) {
    std::string_view name = commandName(text, pos);
    if (name.empty()) return std::nullopt;
    std::size_t after = pos + 1 + name.size();
    for (const TexAccent& accent : texAccents) {
        if (accent.command != name) continue;
        std::size_t argument = after;
        // A letter command is parted from a bare argument by blanks: "\c c".
        if (isAsciiLetter(name[0]))
            while (argument < text.size() && text[argument] == ' ') ++argument;
        if (isAsciiLetter(name[0]) && argument == after && argument < text.size() && text[argument] != '{')
            return std::nullopt;
        std::optional<TexRead> base = accentBase(text, argument);
        if (!base) return std::nullopt;
        text::appendUtf8(base->written, accent.mark);
        return base;
    }
    for (const TexLetter& letter : texLetters) {
        if (letter.command != name) continue;
        TexRead read{{}, after};
        text::appendUtf8(read.written, letter.letter);
        // The group or blank that ends a command word.
        if (text.substr(after, 2) == "{}") read.end += 2;
        else if (after < text.size() && text[after] == ' ' && after + 1 < text.size() && isAsciiLetter(text[after + 1]))
            read.end += 1;
        return read;
    }
    return std::nullopt;
}

// The text with its TeX accents and letters written as characters; a
// group that holds only one of them ("{\'e}") loses its braces.
std::string withTexAccentsRead(std::string_view text) {
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool opened = text[i] == '{' && i + 1 < text.size() && text[i + 1] == '\\';
        std::size_t at = opened ? i + 1 : i;
        if (text[at] == '\\') {
            if (std::optional<TexRead> read = texCommand(text, at)) {
                if (!opened || (read->end < text.size() && text[read->end] == '}')) {
                    out += read->written;
                    i = read->end + (opened ? 1 : 0);
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

// ---- Marks. ----

// Marks that go wherever they stand.
constexpr char32_t footnoteMarks[] = {
    U'#',    U'*',    U'+',    0x00A7, 0x00B6, 0x00D7, 0x2016, 0x2020,
    0x2021, 0x2225, 0x25A0, 0x25A1, 0x25BD, 0x25C6, 0x25CB, 0x25CF,
};

bool isFootnoteMark(char32_t c) { return std::find(std::begin(footnoteMarks), std::end(footnoteMarks), c) != std::end(footnoteMarks); }

bool isGreekLetter(char32_t c) { return ((c >= 0x0370 && c <= 0x03FF) || (c >= 0x1F00 && c <= 0x1FFF)) && text::isLetter(c); }

// Superscript digits, letters and signs, and the subscript ones beside
// them: affiliation marks, never part of a name.
bool isSuperscript(char32_t c) {
    return c == 0x00B9 || c == 0x00B2 || c == 0x00B3 || (c >= 0x2070 && c <= 0x209F) || (c >= 0x1D2C && c <= 0x1D6A) ||
           (c >= 0x1D9B && c <= 0x1DBF);
}

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// What may follow a run of affiliation digits: the end of a word.
bool endsWord(const std::vector<char32_t>& cps, std::size_t i) {
    if (i >= cps.size()) return true;
    char32_t c = cps[i];
    return c == U',' || c == U';' || c == U')' || c == U'&' || text::isBlank(c);
}

// The end of the run of digits at `i`, with the commas and hyphens between
// its numbers ("2,3", "1-4").
std::size_t digitRunEnd(const std::vector<char32_t>& cps, std::size_t i) {
    std::size_t end = i;
    while (end < cps.size() && isDigit(cps[end])) ++end;
    while (end + 1 < cps.size() && (cps[end] == U',' || cps[end] == U'-' || cps[end] == 0x2013) && isDigit(cps[end + 1])) {
        ++end;
        while (end < cps.size() && isDigit(cps[end])) ++end;
    }
    return end;
}

std::vector<char32_t> codePoints(std::string_view text) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < text.size();) {
        text::CodePoint cp = text::decodeAt(text, i);
        cps.push_back(cp.value);
        i += cp.length;
    }
    return cps;
}

// The ASCII characters the rules below may remove or read: marks, the
// backslash of TeX and digits; a table by byte, built from them.
constexpr std::string_view asciiMarkCharacters = "#&*+|\\0123456789";
constexpr std::array<bool, 128> asciiMarks = [] {
    std::array<bool, 128> table{};
    for (char c : asciiMarkCharacters) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// True when the rules below would leave the text as it is: it holds no
// backslash, no mark, no digit, no Delta, no en dash and only valid UTF-8
// (whose invalid bytes the rules would write as U+FFFD). The rules make
// two blanks in a row one, so a text beyond ASCII that holds them is left
// to them too; a text of ASCII alone without marks keeps its blanks.
bool holdsNoMarks(std::string_view text) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (asciiMarks[byte]) return false;
            ++i;
            continue;
        }
        beyondAscii = true;
        text::CodePoint cp = text::decodeAt(text, i);
        if (cp.value == 0xFFFD && cp.length == 1) return false;
        if (isFootnoteMark(cp.value) || isSuperscript(cp.value) || cp.value == 0x0394 || cp.value == 0x2013)
            return false;
        i += cp.length;
    }
    auto twoBlanks = [](char a, char b) { return a == ' ' && b == ' '; };
    return !beyondAscii || std::adjacent_find(text.begin(), text.end(), twoBlanks) == text.end();
}

}  // namespace

std::string_view withoutNameMarks(std::string_view text, std::string& changed) {
    if (holdsNoMarks(text)) return text;
    const std::string read = withTexAccentsRead(text);
    std::vector<char32_t> cps = codePoints(read);
    std::vector<char32_t> kept;
    kept.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        if (isFootnoteMark(c) || isSuperscript(c)) continue;
        if (c == U'|' && i + 1 < cps.size() && cps[i + 1] == U'|') {
            ++i;
            continue;
        }
        if (c == 0x0394) {
            bool inGreekWord = (i > 0 && isGreekLetter(cps[i - 1])) || (i + 1 < cps.size() && isGreekLetter(cps[i + 1]));
            if (!inGreekWord) continue;
        }
        if (isDigit(c)) {
            char32_t before = kept.empty() ? U' ' : kept.back();
            bool afterName = text::isLetter(before) || before == U'.' || text::isBlank(before) || text::isCombiningMark(before);
            std::size_t end = digitRunEnd(cps, i);
            if (afterName && endsWord(cps, end)) {
                i = end - 1;
                continue;
            }
        }
        // An ampersand right after a name, as a mark ("Li-Hao Liu&, ..."); one
        // between blanks separates names and stays.
        if (c == U'&' && !kept.empty() && text::isLetter(kept.back()) &&
            (i + 1 == cps.size() || cps[i + 1] == U',' || cps[i + 1] == U';' || text::isBlank(cps[i + 1])))
            continue;
        if (c == 0x2013 && !kept.empty() && text::isLetter(kept.back()) && i + 1 < cps.size() && text::isLetter(cps[i + 1]))
            c = U'-';
        // One blank where removed marks leave two.
        if (c == U' ' && !kept.empty() && kept.back() == U' ') continue;
        kept.push_back(c);
    }
    std::string out;
    for (char32_t c : kept) text::appendUtf8(out, c);
    // TeX accents were read as combining marks; the letters they make are
    // written whole.
    changed = read == text ? std::move(out) : text::canonicallyComposed(out);
    return changed;
}

}  // namespace feedbib::record
