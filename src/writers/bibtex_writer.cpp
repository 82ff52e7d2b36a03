#include "writers/bibtex_writer.hpp"

#include "writers/latex_text.hpp"
#include "record/verbatim_text.hpp"

#include "text/ascii.hpp"

#include <string_view>

namespace feedbib::writers {

namespace {

constexpr std::string_view monthMacros[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                            "jul", "aug", "sep", "oct", "nov", "dec"};

bool isNameBlank(char c) { return c == ' ' || c == '~' || c == '\t'; }

// True when bibtex would split a name part at it once the part stands in
// a list: a comma at brace depth 0, or the word "and" (any letter case)
// at depth 0 with a blank or the part's end on either side.
bool wouldSplit(std::string_view written) {
    const std::string part = " " + std::string(written) + " ";
    int depth = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        char c = part[i];
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
        } else if (depth == 0 && c == ',') {
            return true;
        } else if (depth == 0 && isNameBlank(c) && i + 4 < part.size() &&
                   text::equalsIgnoringAsciiCase(std::string_view(part).substr(i + 1, 3), "and") &&
                   isNameBlank(part[i + 4])) {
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

class EntryText {
public:
    explicit EntryText(std::string_view type, std::string_view key) {
        text_ += '@';
        text_ += type;
        text_ += '{';
        text_ += key;
        text_ += ',';
    }

    // A field whose value goes in braces; left out when empty.
    void braced(std::string_view name, const std::string& value) {
        if (value.empty()) return;
        open(name);
        text_ += '{';
        text_ += value;
        text_ += '}';
    }

    // A field whose value is a macro name.
    void bare(std::string_view name, std::string_view macro) {
        open(name);
        text_ += macro;
    }

    std::string finish() && {
        text_ += "\n}\n\n";
        return std::move(text_);
    }

private:
    void open(std::string_view name) {
        if (hasField_) text_ += ',';
        hasField_ = true;
        text_ += "\n  ";
        text_ += name;
        text_ += " = ";
    }

    std::string text_;
    bool hasField_ = false;
};

std::string pages(const record::Citation& citation) {
    std::string first = latexText(citation.firstPage);
    std::string last = latexText(citation.lastPage);
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + "--" + last;
}

std::string keywords(const record::Citation& citation) {
    std::string out;
    for (const std::string& keyword : citation.keywords) {
        std::string written = latexText(keyword);
        if (written.empty()) continue;
        if (!out.empty()) out += ", ";
        out += written;
    }
    return out;
}

}  // namespace

std::string formatAuthors(const std::vector<record::Person>& authors) {
    std::string out;
    for (const record::Person& person : authors) {
        std::string written = formatPerson(person);
        if (written.empty() || written == "{}") continue;
        if (!out.empty()) out += " and ";
        out += written;
    }
    return out;
}

std::string formatEntry(const record::Citation& citation, std::string_view key) {
    const std::string eprint = record::verbatimText(citation.eprint);
    EntryText entry(citation.isArticle() ? "article" : "misc", key);
    entry.braced("author", formatAuthors(citation.authors));
    entry.braced("title", latexTitle(citation.title));
    entry.braced("journal", latexText(citation.journal));
    if (citation.year > 0) entry.braced("year", std::to_string(citation.year));
    if (citation.month >= 1 && citation.month <= 12) entry.bare("month", monthMacros[citation.month - 1]);
    entry.braced("volume", latexText(citation.volume));
    entry.braced("number", latexText(citation.number));
    entry.braced("pages", pages(citation));
    entry.braced("doi", record::verbatimText(citation.doi));
    entry.braced("url", record::verbatimText(citation.url));
    entry.braced("issn", latexText(citation.issn));
    entry.braced("publisher", latexText(citation.publisher));
    entry.braced("keywords", keywords(citation));
    entry.braced("pmid", latexText(citation.pmid));
    entry.braced("eprint", eprint);
    if (!eprint.empty()) entry.braced("archiveprefix", "arXiv");
    entry.braced("primaryclass", latexText(citation.primaryClass));
    entry.braced("note", latexText(citation.note));
    entry.braced("abstract", latexAbstract(citation.abstract));
    return std::move(entry).finish();
}

}  // namespace feedbib::writers
