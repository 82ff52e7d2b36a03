#include "enrich/work_merge.hpp"

#include "html/styled_text.hpp"
#include "record/page_urls.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <string>

namespace feedbib::enrich {

namespace {

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-' ||
           c == '_' || c == '.';
}

// The HTML element a JATS element stands for; empty for one that has no
// twin and gives its text.
std::string_view htmlTwin(std::string_view jats) {
    struct Twin {
        std::string_view jats;
        std::string_view html;
    };
    // Matched without regard to case, against local names with any "jats:" already cut off. Names
    // missing here, such as "b" or "i", get an empty twin and so pass through unchanged.
    static constexpr Twin twins[] = {
        {"p", "p"},     {"italic", "i"}, {"bold", "b"},      {"sub", "sub"},   {"sup", "sup"},
        {"sc", "span"}, {"sec", "div"},  {"title", "p"},     {"list", "div"},  {"list-item", "p"},
        {"underline", "span"}, {"monospace", "span"}, {"break", "br"},
    };
    for (const Twin& twin : twins)
        if (text::equalsIgnoringAsciiCase(jats, twin.jats)) return twin.html;
    return {};
}

// The text inside an element's start tag and its end tag, when the markup
// at `from` (just past the start tag) holds the end tag before any other
// tag.
std::string_view plainContent(std::string_view markup, std::size_t from) {
    // Empty both when no '<' follows and when one follows at once; the caller treats either as no
    // heading.
    std::size_t end = markup.find('<', from);
    if (end == std::string_view::npos) return {};
    return markup.substr(from, end - from);
}

bool isAbstractHeading(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t')) text.remove_prefix(1);
    // The colon is trimmed at the end only, so " Abstract: " still counts as a heading.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t' || text.back() == ':'))
        text.remove_suffix(1);
    return text::equalsIgnoringAsciiCase(text, "abstract") || text::equalsIgnoringAsciiCase(text, "summary");
}

// True when the text, blanks aside, ends with a full stop, a colon, a
// question or an exclamation mark.
bool endsSentence(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t')) text.remove_suffix(1);
    return !text.empty() && (text.back() == '.' || text.back() == ':' || text.back() == '?' || text.back() == '!');
}

// Markup escaped twice ("&amp;lt;sup&amp;gt;") read once more: its tag
// brackets and ampersands escaped twice made tags and ampersands escaped
// once.
std::string escapedOnce(std::string_view markup) {
    if (markup.find("&amp;lt;") == std::string_view::npos && markup.find("&amp;gt;") == std::string_view::npos)
        return std::string(markup);
    std::string out;
    out.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size();) {
        if (markup.substr(i, 8) == "&amp;lt;") {
            out += '<';
            i += 8;
        } else if (markup.substr(i, 8) == "&amp;gt;") {
            out += '>';
            i += 8;
        } else if (markup.substr(i, 9) == "&amp;amp;") {
            out += "&amp;";
            i += 9;
        } else {
            out += markup[i++];
        }
    }
    return out;
}

// The text without a leading "Abstract." or "Abstract:" label (any letter
// case) and the blanks after it.
void dropAbstractLabel(record::StyledText& text) {
    for (text::StyledRun& run : text) {
        std::size_t start = run.text.find_first_not_of(" \n\t");
        if (start == std::string::npos) continue;
        std::string_view rest = std::string_view(run.text).substr(start);
        if (rest.size() >= 9 && text::equalsIgnoringAsciiCase(rest.substr(0, 8), "abstract") &&
            (rest[8] == '.' || rest[8] == ':') && (rest.size() == 9 || rest[9] == ' ' || rest[9] == '\n')) {
            std::size_t end = run.text.find_first_not_of(" \n\t", start + 9);
            run.text.erase(0, end == std::string::npos ? run.text.size() : end);
        }
        return;
    }
}

// The markup with JATS tags made HTML: "<jats:italic>" gives "<i>",
// "</jats:p>" gives "</p>"; a title that only says "Abstract" goes, with
// its tags. Every other byte is kept.
std::string htmlFromJats(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    std::size_t i = 0;
    while (i < markup.size()) {
        std::size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            out.append(markup.substr(i));
            break;
        }
        out.append(markup.substr(i, open - i));
        std::size_t nameStart = open + 1;
        bool closing = nameStart < markup.size() && markup[nameStart] == '/';
        if (closing) ++nameStart;
        std::size_t nameEnd = nameStart;
        while (nameEnd < markup.size() && isNameCharacter(markup[nameEnd])) ++nameEnd;
        std::string_view name = markup.substr(nameStart, nameEnd - nameStart);
        bool prefixed = name.size() > 5 && text::equalsIgnoringAsciiCase(name.substr(0, 5), "jats:");
        std::string_view local = prefixed ? name.substr(5) : name;
        std::string_view twin = htmlTwin(local);
        std::size_t tagEnd = markup.find('>', nameEnd);
        const bool html = !prefixed && (text::equalsIgnoringAsciiCase(name, "p") ||
                                        text::equalsIgnoringAsciiCase(name, "sub") ||
                                        text::equalsIgnoringAsciiCase(name, "sup"));
        if (twin.empty() || html || tagEnd == std::string_view::npos) {
            // Not a JATS element, or one HTML reads the same: as it is.
            out += '<';
            i = open + 1;
            continue;
        }
        if (!closing && text::equalsIgnoringAsciiCase(local, "title")) {
            std::string_view content = plainContent(markup, tagEnd + 1);
            std::size_t after = tagEnd + 1 + content.size();
            std::size_t closeEnd = markup.substr(after, 2) == "</" ? markup.find('>', after) : std::string_view::npos;
            if (closeEnd != std::string_view::npos) {
                i = closeEnd + 1;
                if (isAbstractHeading(content)) continue;
                // A section's title is a sentence of its own: "Background."
                out += "<p>";
                out.append(content);
                if (!endsSentence(content)) out += '.';
                out += "</p>";
                continue;
            }
        }
        out += closing ? "</" : "<";
        out += twin;
        // Attributes are of no use to the reading; an empty element's
        // slash is kept.
        if (tagEnd > 0 && markup[tagEnd - 1] == '/' && !closing) out += '/';
        out += '>';
        i = tagEnd + 1;
    }
    return out;
}

bool hasText(const record::StyledText& text) {
    for (const text::StyledRun& run : text)
        if (!run.text.empty()) return true;
    return false;
}

}  // namespace

std::optional<record::StyledText> registryMarkupText(std::string_view markup) {
    std::optional<record::StyledText> text = html::htmlToStyledText(htmlFromJats(escapedOnce(markup)));
    if (!text) return std::nullopt;
    dropAbstractLabel(*text);
    if (!hasText(*text)) return std::nullopt;
    return text;
}

std::string registryPlainText(const std::string& text) {
    if (text.find('&') == std::string::npos && text.find('<') == std::string::npos) return text;
    std::optional<record::StyledText> read = html::htmlToStyledText(text);
    if (!read) return text;
    std::string plain;
    for (const text::StyledRun& run : *read) plain += run.text;
    return plain;
}

record::Citation mergeWork(record::Citation citation, const WorkRecord& work) {
    using record::WorkKind;
    if (!work.authors.empty()) citation.authors = work.authors;
    if (work.kind != WorkKind::fromFields) citation.kind = work.kind;
    const bool inContainer = citation.kind == WorkKind::proceedingsPaper || citation.kind == WorkKind::bookChapter;
    if (inContainer) {
        if (!work.container.empty())
            citation.booktitle = work.container;
        else if (citation.booktitle.empty())
            citation.booktitle = citation.journal;
        citation.journal.clear();
    } else if (!work.container.empty()) {
        citation.journal = work.container;
    }
    if (citation.kind != WorkKind::article && citation.kind != WorkKind::fromFields && citation.publisher.empty())
        citation.publisher = work.publisher;
    if (!work.editors.empty()) citation.editors = work.editors;
    if (!work.series.empty()) citation.series = work.series;
    if (!work.institution.empty()) citation.institution = work.institution;
    if (!work.address.empty()) citation.address = work.address;
    if (!work.isbn.empty()) citation.isbn = work.isbn;
    if (!work.edition.empty()) citation.edition = work.edition;
    if (citation.pmid.empty()) citation.pmid = work.pmid;
    if (work.year > 0) {
        if (work.month > 0 || work.year != citation.year) {
            citation.month = work.month;
            citation.day = work.day;
        }
        citation.year = work.year;
    }
    if (!work.volume.empty()) citation.volume = work.volume;
    if (!work.number.empty()) citation.number = work.number;
    if (!work.firstPage.empty()) {
        citation.firstPage = work.firstPage;
        citation.lastPage = work.lastPage;
    }
    if (!work.issn.empty()) citation.issn = work.issn;
    if (!work.doi.empty()) citation.doi = work.doi;
    if (citation.url.empty()) citation.url = record::pageUrl(work.url);
    // The registry's subjects, each once, as a feed's are (DataCite lists
    // a subject once in each scheme it is classified in).
    if (citation.keywords.empty())
        for (const std::string& keyword : work.keywords)
            if (std::string read = registryPlainText(keyword);
                !read.empty() && std::find(citation.keywords.begin(), citation.keywords.end(), read) == citation.keywords.end())
                citation.keywords.push_back(std::move(read));
    if (!hasText(citation.title) && !work.title.empty())
        if (std::optional<record::StyledText> title = registryMarkupText(work.title)) citation.title = std::move(*title);
    if (!hasText(citation.abstract) && !work.abstract.empty())
        if (std::optional<record::StyledText> abstract = registryMarkupText(work.abstract))
            citation.abstract = std::move(*abstract);
    return citation;
}

}  // namespace feedbib::enrich
