#include "tex_entry.hpp"

#include "writers/latex_text.hpp"

#include "text/ascii.hpp"

namespace feedbib::writers {

namespace {

bool isNameBlank(char c) { return c == ' ' || c == '~' || c == '\t'; }

// True when bibtex would split a name part at it once the part stands in
// a list: a comma at brace depth 0, or the word "and" (any letter case)
// at depth 0 with a blank or the part's end on either side.
bool wouldSplit(std::string_view written) {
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

std::string namePart(std::string_view text) {
    std::string part = latexText(text);
    return wouldSplit(part) ? "{" + part + "}" : part;
}

std::string formatPerson(const record::Person& person) {
    if (person.isGroup) return "{" + latexText(person.family) + "}";
    if (person.family.empty()) return namePart(person.given);
    std::string out = namePart(person.family);
    if (!person.suffix.empty()) out += ", " + namePart(person.suffix);
    if (!person.given.empty())
        out += ", " + namePart(person.given);
    else if (!person.suffix.empty())
        out += ",";
    return out;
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
        std::string written = formatPerson(person);
        if (written.empty() || written == "{}") continue;
        if (!out.empty()) out += " and ";
        out += written;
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
