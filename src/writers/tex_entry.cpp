#include "tex_entry.hpp"

#include "latex_characters.hpp"
#include "latin_text.hpp"
#include "writers/latex_text.hpp"

#include "text/ascii.hpp"
#include "text/decomposition.hpp"
#include "text/mis_decoding.hpp"
#include "text/text.hpp"

#include <array>
#include <optional>

namespace feedbib::writers {

namespace {

bool isNameBlank(char c) { return c == ' ' || c == '~' || c == '\t'; }

// True when the text holds a comma or the letters "and" in any case: what
// bibtex may split a name part at.
bool mayBeSplit(std::string_view written) {
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (written[i] == ',') return true;
        if ((written[i] | 0x20) == 'a' && i + 2 < written.size() && (written[i + 1] | 0x20) == 'n' &&
            (written[i + 2] | 0x20) == 'd')
            return true;
    }
    return false;
}

// True when bibtex would split a name part at it once the part stands in
// a list: a comma at brace depth 0, or the word "and" (any letter case)
// at depth 0 with a blank or the part's end on either side.
bool wouldSplit(std::string_view written) {
    if (!mayBeSplit(written)) return false;
    // The part with a blank on either side, without copying it.
    const std::size_t size = written.size() + 2;
    auto at = [written, size](std::size_t i) { return i == 0 || i == size - 1 ? ' ' : written[i - 1]; };
    int depth = 0;
    for (std::size_t i = 0; i < size; ++i) {
        char c = at(i);
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (depth == 0 && c == ',') {
            return true;
        } else if (depth == 0 && isNameBlank(c) && i + 4 < size && (at(i + 1) | 0x20) == 'a' &&
                   (at(i + 2) | 0x20) == 'n' && (at(i + 3) | 0x20) == 'd' && isNameBlank(at(i + 4))) {
            return true;
        }
    }
    return false;
}

// The characters names are mostly written with, each with its LaTeX as
// latexText writes it alone, taken from latexText once: the ASCII bytes it
// writes as they stand, and the characters of Latin-1 and Latin Extended-A
// (U+00C0 to U+017F: "{\'i}" for í) that have a LaTeX form, of their own
// or as an ASCII letter with accents. latexText writes each of them so
// wherever it stands among the others. The letters without one (ŀ, ĳ, ſ)
// are left to latexText, which first fits them to ASCII letters.
struct NameCharacters {
    static constexpr char32_t firstLatin = 0xC0;
    static constexpr char32_t endLatin = 0x180;

    std::array<bool, 0x80> asItStands{};
    std::array<std::string, endLatin - firstLatin> latin;  // empty for a letter left to latexText

    NameCharacters() {
        for (char c = 0; c < 0x7F; ++c)
            asItStands[static_cast<unsigned char>(c)] = latexText({&c, 1}) == std::string_view(&c, 1);
        for (char32_t c = firstLatin; c < endLatin; ++c) {
            if (findLatexCharacter(c) == nullptr && text::canonicalDecomposition(c).base >= 0x80) continue;
            std::string letter;
            text::appendUtf8(letter, c);
            latin[c - firstLatin] = latexText(letter);
        }
    }
};

const NameCharacters& nameCharacters() {
    static const NameCharacters characters;
    return characters;
}

// Appends the text as latexText writes it. A text of the characters above
// is written a character at a time; any other is given to latexText whole.
void appendLatex(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    const NameCharacters& characters = nameCharacters();
    // UTF-8 read as Latin-1 ("RamÃ­rez") is left to latexText, which reads
    // it as it was written; it is looked for at the first byte beyond ASCII.
    bool looked = false;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && characters.asItStands[byte]) {
            std::size_t end = i + 1;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80 &&
                   characters.asItStands[static_cast<unsigned char>(text[end])])
                ++end;
            out.append(text, i, end - i);
            i = end;
            continue;
        }
        if (byte >= 0x80 && !looked) {
            looked = true;
            if (text::mayBeLatin1Reading(text)) {
                out.resize(start);
                out += latexText(text);
                return;
            }
        }
        // U+00C0 to U+017F take two bytes in UTF-8, led by 0xC3 to 0xC5.
        if (byte >= 0xC3 && byte <= 0xC5 && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            char32_t c = (static_cast<char32_t>(byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
            const std::string& latin = characters.latin[c - NameCharacters::firstLatin];
            if (!latin.empty()) {
                out += latin;
                i += 2;
                continue;
            }
        }
        out.resize(start);
        out += latexText(text);
        return;
    }
}

// True when a word of the name joins a lower-case piece after a hyphen
// ("Ehtisham-ul-Haq"): bibtex splits words at hyphens too, and would take
// the piece for a particle.
bool hasLowerInnerPiece(std::string_view text) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '-' && text[i - 1] != ' ' && text[i + 1] >= 'a' && text[i + 1] <= 'z') return true;
    return false;
}

// Appends a name part as LaTeX text, braced where bibtex would split it
// (in a family name, at a lower-case piece too).
void appendNamePart(std::string& out, std::string_view text, bool family = false) {
    const std::size_t start = out.size();
    appendLatex(out, text);
    if (wouldSplit(std::string_view(out).substr(start)) || (family && hasLowerInnerPiece(text))) {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(start), '{');
        out += '}';
    }
}

void appendPerson(std::string& out, const record::Person& named) {
    const std::optional<record::Person> twins = inNameScript(named);
    const record::Person& person = twins ? *twins : named;
    if (person.isGroup) {
        out += '{';
        appendLatex(out, person.family);
        out += '}';
        return;
    }
    if (person.family.empty()) {
        appendNamePart(out, person.given);
        return;
    }
    appendNamePart(out, person.family, true);
    if (!person.suffix.empty()) {
        out += ", ";
        appendNamePart(out, person.suffix);
    }
    if (!person.given.empty()) {
        out += ", ";
        appendNamePart(out, person.given);
    } else if (!person.suffix.empty()) {
        out += ",";
    }
}

}  // namespace

TexEntry::TexEntry(std::string_view type, std::string_view key) {
    // Room for a usual entry, so that it grows once or not at all.
    text_.reserve(512);
    text_ += '@';
    text_ += type;
    text_ += '{';
    text_ += key;
    text_ += ',';
}

void TexEntry::braced(std::string_view name, std::string_view value) {
    if (value.empty()) return;
    open(name);
    text_ += '{';
    text_ += value;
    text_ += '}';
}

void TexEntry::bare(std::string_view name, std::string_view macro) {
    open(name);
    text_ += macro;
}

std::string TexEntry::finish() && {
    text_ += "\n}\n\n";
    return std::move(text_);
}

void TexEntry::open(std::string_view name) {
    if (hasField_) text_ += ',';
    hasField_ = true;
    text_ += "\n  ";
    text_ += name;
    text_ += " = ";
}

std::string texAuthors(const std::vector<record::Person>& authors) {
    std::string out;
    for (const record::Person& person : authors) {
        // A person who writes as nothing (or as an empty group) is left
        // out, with the " and " before them.
        const std::size_t before = out.size();
        if (!out.empty()) out += " and ";
        const std::size_t start = out.size();
        appendPerson(out, person);
        std::string_view written = std::string_view(out).substr(start);
        if (written.empty() || written == "{}") out.resize(before);
    }
    return out;
}

std::string texPages(const record::Citation& citation) {
    std::string first = latexText(citation.firstPage);
    std::string last = latexText(citation.lastPage);
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + "--" + last;
}

std::string texKeywords(const record::Citation& citation) {
    std::string out;
    for (const std::string& keyword : citation.keywords) {
        std::string written = latexText(keyword);
        if (written.empty()) continue;
        if (!out.empty()) out += ", ";
        out += written;
    }
    return out;
}

}  // namespace feedbib::writers
