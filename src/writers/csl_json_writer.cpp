#include "writers/csl_json_writer.hpp"

#include <optional>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "common_values.hpp"
#include "latin_text.hpp"
#include "plain_text.hpp"
#include "text/byte_words.hpp"
#include "title_words.hpp"
#include "record/family_particles.hpp"
#include "record/verbatim_text.hpp"

namespace feedbib::writers {

namespace {

// A JSON string, quoted and escaped: the quote and the backslash, and
// any control character (plain text holds none, but keys and identifiers
// come this way too). The value is valid UTF-8, which JSON takes as it is.
void appendString(std::string& out, std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    static constexpr auto escaped = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 0x20; ++c) table[c] = true;
        table['"'] = table['\\'] = true;
        return table;
    }();
    // Whether eight bytes hold one that needs escaping: under 0x20, a
    // quote or a backslash.
    auto needsEscape = [](std::uint64_t word) {
        return text::asciiBytesBelow(word, 0x20) | text::bytesEqual(word, '"') | text::bytesEqual(word, '\\');
    };
    out += '"';
    const char* from = value.data();
    const char* const end = from + value.size();
    const char* at = from;
    while (at != end) {
        if (end - at >= static_cast<std::ptrdiff_t>(text::wordSize)) {
            if (needsEscape(text::wordAt(at)) == 0) {
                at += text::wordSize;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(*at);
        if (!escaped[byte]) {
            ++at;
            continue;
        }
        out.append(from, at);
        from = ++at;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
                break;
        }
    }
    out.append(from, end);
    out += '"';
}

// The members of one object, written as they are given: one a line at the
// item's level, or, for the small objects of names, side by side.
class Members {
public:
    Members(std::string& out, std::string_view separator) : out_(out), separator_(separator) {}

    // A string member, left out when the value is empty.
    void string(std::string_view name, const std::string& value) {
        if (value.empty()) return;
        open(name);
        appendString(out_, value);
    }

    // A member whose value is written by the caller, right after this.
    void open(std::string_view name) {
        if (any_) out_ += separator_;
        any_ = true;
        appendString(out_, name);
        out_ += ": ";
    }

    bool any() const { return any_; }

private:
    std::string& out_;
    std::string_view separator_;
    bool any_ = false;
};

// One name as a one-line object: {"family": ..., "given": ...}; empty
// when the person has no name to write.
std::string cslName(const record::Person& named) {
    const std::optional<record::Person> twins = inNameScript(named);
    const record::Person& person = twins ? *twins : named;
    std::string out = "{";
    Members name(out, ", ");
    if (person.isGroup || person.family.empty()) {
        name.string("literal", plainText(person.isGroup ? person.family : person.given));
    } else {
        record::FamilyParts parts = record::splitFamilyParticles(person.family);
        name.string("family", plainText(parts.rest));
        name.string("given", plainText(person.given));
        name.string("suffix", plainText(person.suffix));
        name.string("non-dropping-particle", plainText(parts.particles));
    }
    if (!name.any()) return {};
    out += "}";
    return out;
}

// The styles' opening tags, outermost first, as the LaTeX commands nest.
void openTags(std::string& out, unsigned styles) {
    if (styles & text::bold) out += "<b>";
    if (styles & text::italic) out += "<i>";
    if (styles & text::subscript) out += "<sub>";
    if (styles & text::superscript) out += "<sup>";
}

void closeTags(std::string& out, unsigned styles) {
    if (styles & text::superscript) out += "</sup>";
    if (styles & text::subscript) out += "</sub>";
    if (styles & text::italic) out += "</i>";
    if (styles & text::bold) out += "</b>";
}

// Where the word that starts at `start` ends: at the next blank, but a
// TeX math span ($\alpha + 1$: its inside holds a backslash, ^, _ or {)
// is part of the word whole, blanks and all.
std::size_t wordEnd(std::string_view text, std::size_t start) {
    std::size_t at = start;
    while (at < text.size() && text[at] != ' ') {
        if (text[at] == '$') {
            std::size_t close = text.find('$', at + 1);
            if (close != std::string_view::npos &&
                text.substr(at + 1, close - at - 1).find_first_of("\\^_{") != std::string_view::npos) {
                at = close + 1;
                continue;
            }
        }
        ++at;
    }
    return at;
}

// One run's text with its protected words in nocase spans. `offset` is
// where the run starts in the whole title, whose kept words `kept` gives.
void appendProtected(std::string& out, std::string_view text, std::size_t offset, const record::KeptTitleWords& kept) {
    bool inSpan = false;
    std::size_t pendingBlanks = 0;  // blanks after a protected word, not yet written
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++pendingBlanks;
            ++i;
            continue;
        }
        std::size_t end = wordEnd(text, i);
        std::string_view word = text.substr(i, end - i);
        // TeX math kept as written ($\alpha$) is no text to change the case of.
        bool protect = kept.keepsWordAt(offset + i) && (holdsCapitalLetter(word) || word.find('$') != std::string_view::npos);
        if (inSpan && !protect) {
            out += "</span>";
            inSpan = false;
        }
        out.append(pendingBlanks, ' ');
        pendingBlanks = 0;
        if (protect && !inSpan) {
            out += "<span class=\"nocase\">";
            inSpan = true;
        }
        out += word;
        i = end;
    }
    if (inSpan) out += "</span>";
    out.append(pendingBlanks, ' ');
}

std::string pages(const record::Citation& citation) {
    std::string first = plainText(citation.firstPage);
    std::string last = plainText(citation.lastPage);
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + "-" + last;
}

std::string keywords(const record::Citation& citation) {
    std::string out;
    for (const std::string& keyword : citation.keywords) {
        std::string written = plainText(keyword);
        if (written.empty()) continue;
        if (!out.empty()) out += ", ";
        out += written;
    }
    return out;
}

struct TitleCase {
    const text::StyledText& abstract;
    record::TitleCaseRule rule;
};

std::string richText(const text::StyledText& given, const TitleCase* title) {
    // Printable ASCII needs no fitting, nor a copy.
    bool printable = true;
    for (const text::StyledRun& run : given) printable = printable && isPrintableAscii(run.text);
    // Text that fitting and the plain rule leave as it is needs no copy
    // either.
    const bool asItIs =
        printable || (fitsUnicode(given) && std::all_of(given.begin(), given.end(), [](const text::StyledRun& run) {
                          return isPlainAsItIs(run.text);
                      }));
    text::StyledText cleaned;
    if (!asItIs) {
        cleaned = fitForUnicode(given);
        for (text::StyledRun& run : cleaned) run.text = plainRunText(run.text);
    }
    const text::StyledText& text = asItIs ? given : cleaned;
    std::optional<record::KeptTitleWords> kept;
    if (title != nullptr) kept = keptWordsOf(text, title->abstract, title->rule);
    std::string out;
    std::size_t size = 0;
    for (const text::StyledRun& run : text) size += run.text.size() + 16;
    out.reserve(size);
    std::size_t offset = 0;
    for (const text::StyledRun& run : text) {
        if (run.text.empty()) continue;
        openTags(out, run.styles);
        if (kept)
            appendProtected(out, run.text, offset, *kept);
        else
            out += run.text;
        closeTags(out, run.styles);
        offset += run.text.size();
    }
    return out;
}

}  // namespace

std::string cslRichText(const text::StyledText& text) { return richText(text, nullptr); }

std::string cslTitle(const text::StyledText& title, const text::StyledText& abstract, record::TitleCaseRule rule) {
    const TitleCase titleCase{abstract, rule};
    return richText(title, &titleCase);
}

std::string formatCslJsonItem(const record::Citation& citation, std::string_view key, record::TitleCaseRule titleCase) {
    const KindRow& row = kindRow(workKind(citation));
    const bool preprint = row.kind == WorkKind::preprint && !citation.eprint.empty();
    std::string out = "  {\n    ";
    Members item(out, ",\n    ");
    item.string("id", std::string(key));
    item.string("type", std::string(row.csl));
    auto names = [&](std::string_view member, const std::vector<record::Person>& persons) {
        bool any = false;
        for (const record::Person& person : persons) {
            std::string name = cslName(person);
            if (name.empty()) continue;
            if (!any) item.open(member);
            out += any ? ",\n      " : "[\n      ";
            out += name;
            any = true;
        }
        if (any) out += "\n    ]";
    };
    names("author", citation.authors);
    if (row.parts & editorPart) names("editor", citation.editors);
    item.string("title", cslTitle(citation.title, citation.abstract, titleCase));
    item.string("container-title", plainText(citation.journal.empty() ? citation.booktitle : citation.journal));
    if (row.parts & seriesPart) item.string("collection-title", plainText(citation.series));
    if (row.parts & editionPart) item.string("edition", plainText(citation.edition));
    if (citation.year > 0) {
        item.open("issued");
        out += "{\"date-parts\": [[" + std::to_string(citation.year);
        if (citation.month >= 1 && citation.month <= 12) {
            out += ", " + std::to_string(citation.month);
            if (citation.day >= 1 && citation.day <= 31) out += ", " + std::to_string(citation.day);
        }
        out += "]]}";
    }
    item.string("volume", plainText(citation.volume));
    item.string("issue", plainText(citation.number));
    item.string("page", pages(citation));
    item.string("DOI", record::verbatimText(citation.doi));
    item.string("URL", record::verbatimText(citation.url));
    item.string("ISSN", plainText(citation.issn));
    if (row.parts & isbnPart) item.string("ISBN", plainText(citation.isbn));
    const std::string& publisher =
        (row.parts & institutionPart) && !citation.institution.empty() ? citation.institution : citation.publisher;
    item.string("publisher", preprint ? std::string("arXiv") : plainText(publisher));
    if (row.parts & addressPart) item.string("publisher-place", plainText(citation.address));
    item.string("keyword", keywords(citation));
    item.string("PMID", plainText(citation.pmid));
    if (preprint) item.string("number", record::verbatimText(citation.eprint));
    item.string("abstract", cslRichText(citation.abstract));
    out += "\n  }";
    return out;
}

}  // namespace feedbib::writers
