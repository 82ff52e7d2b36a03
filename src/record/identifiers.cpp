#include "record/identifiers.hpp"

#include "record/text_scan.hpp"

#include "text/percent_coding.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <optional>

namespace feedbib::record {

namespace {

using text::percentDecoded;

// Drops what a URL carries after its path: the query and the fragment.
std::string_view withoutQuery(std::string_view url) { return url.substr(0, std::min(url.find('?'), url.find('#'))); }

// True when a closing bracket at the end of the text opens nowhere in it.
bool closesNothing(std::string_view text, char open, char close) {
    return std::count(text.begin(), text.end(), open) < std::count(text.begin(), text.end(), close);
}

// The text without the punctuation that ends a sentence or a quotation
// around an identifier.
std::string_view withoutTrailingPunctuation(std::string_view text) {
    static constexpr std::string_view punctuation = ".,;:!?\"'";
    while (!text.empty()) {
        char last = text.back();
        bool drop = punctuation.find(last) != std::string_view::npos ||
                    (last == ')' && closesNothing(text, '(', ')')) || (last == ']' && closesNothing(text, '[', ']')) ||
                    (last == '}' && closesNothing(text, '{', '}')) || (last == '>' && closesNothing(text, '<', '>'));
        if (!drop) break;
        text.remove_suffix(1);
    }
    return text;
}

// True when the DOI suffix holds no white space, no control character and
// only valid UTF-8.
bool isSuffixText(std::string_view suffix) {
    for (std::size_t pos = 0; pos < suffix.size();) {
        unsigned char byte = static_cast<unsigned char>(suffix[pos]);
        if (byte <= 0x20 || byte == 0x7F) return false;
        if (byte < 0x80) {
            ++pos;
            continue;
        }
        if (text::utf8SequenceLength(suffix, pos) == 0) return false;
        text::CodePoint c = text::decodeAt(suffix, pos);
        if (text::isBlank(c.value) || (c.value >= 0x80 && c.value < 0xA0) || c.value == U'\u2028' ||
            c.value == U'\u2029')
            return false;
        pos += c.length;
    }
    return true;
}

// The DOI that the candidate is, punctuation at its end dropped; empty when
// it is not one.
std::string validDoi(std::string_view candidate) {
    candidate = withoutTrailingPunctuation(candidate);
    std::string_view rest = candidate;
    if (!consumePrefix(rest, "10.")) return {};
    std::size_t digits = leadingDigits(rest);
    if (digits < 4 || digits > 9 || digits >= rest.size() || rest[digits] != '/') return {};
    std::string_view suffix = rest.substr(digits + 1);
    if (suffix.empty() || !isSuffixText(suffix)) return {};
    return std::string(candidate);
}

// The path of an http or https URL, query and fragment dropped, and its
// host in `host`; nothing when the text is no such URL.
std::optional<std::string_view> httpPath(std::string_view text, std::string_view& host) {
    if (!consumePrefix(text, "https://") && !consumePrefix(text, "http://")) return std::nullopt;
    std::size_t slash = text.find('/');
    host = text.substr(0, slash);
    if (slash == std::string_view::npos) return std::string_view();
    return withoutQuery(text.substr(slash));
}

bool isHost(std::string_view host, std::string_view name) {
    consumePrefix(host, "www.");
    return host.size() == name.size() && startsWithIgnoringCase(host, name);
}

// The DOI in a publisher's URL path: "/doi/10..." or "/doi/WORD/10...".
std::string doiFromPublisherPath(std::string_view path) {
    std::size_t at = path.find("/doi/");
    if (at == std::string_view::npos) return {};
    std::string_view rest = path.substr(at + 5);
    if (!rest.starts_with("10.")) {
        std::size_t word = 0;
        while (word < rest.size() && isAsciiLetter(rest[word])) ++word;
        if (word == 0 || word >= rest.size() || rest[word] != '/') return {};
        rest.remove_prefix(word + 1);
    }
    return validDoi(percentDecoded(rest));
}

// False when no DOI can be read from the text: every DOI starts "10.", and
// only a percent-encoded one can be read from a text that does not hold
// those characters as they are.
bool mayHoldDoi(std::string_view text) {
    return text.find("10.") != std::string_view::npos || text.find('%') != std::string_view::npos;
}

// --- arXiv -----------------------------------------------------------------

// The length of the version suffix ("v2") the text starts with, or 0.
std::size_t versionLength(std::string_view text) {
    if (text.empty() || text[0] != 'v') return 0;
    std::size_t digits = leadingDigits(text.substr(1));
    return digits == 0 ? 0 : digits + 1;
}

// The length of a new-style identifier ("2401.01234") the text starts
// with, or 0.
std::size_t newStyleLength(std::string_view text) {
    if (text.size() < 9 || leadingDigits(text) != 4 || text[4] != '.') return 0;
    int month = (text[2] - '0') * 10 + (text[3] - '0');
    if (month < 1 || month > 12) return 0;
    std::size_t number = leadingDigits(text.substr(5));
    return number == 4 || number == 5 ? 5 + number : 0;
}

// The length of an old-style identifier ("hep-th/9901001",
// "math.GT/0309136") the text starts with, or 0.
std::size_t oldStyleLength(std::string_view text) {
    std::size_t pos = 0;
    // The archive: lower-case words joined by hyphens.
    while (true) {
        std::size_t start = pos;
        while (pos < text.size() && text[pos] >= 'a' && text[pos] <= 'z') ++pos;
        if (pos == start) return 0;
        if (pos < text.size() && text[pos] == '-') {
            ++pos;
            continue;
        }
        break;
    }
    // The subject class, when it is written.
    if (pos < text.size() && text[pos] == '.') {
        std::size_t start = ++pos;
        while (pos < text.size() && (isAsciiLetter(text[pos]) || text[pos] == '-')) ++pos;
        if (pos == start) return 0;
    }
    if (pos >= text.size() || text[pos] != '/') return 0;
    ++pos;
    if (leadingDigits(text.substr(pos)) != 7) return 0;
    int month = (text[pos + 2] - '0') * 10 + (text[pos + 3] - '0');
    if (month < 1 || month > 12) return 0;
    return pos + 7;
}

// The identifier, version dropped, when the text is exactly one
// identifier, possibly versioned; empty otherwise. `trailer` is what may
// follow the identifier and its version (".pdf" in a PDF link).
std::string arxivIdentifier(std::string_view text, std::string_view trailer = {}) {
    std::size_t length = newStyleLength(text);
    if (length == 0) length = oldStyleLength(text);
    if (length == 0) return {};
    std::string_view rest = text.substr(length);
    rest.remove_prefix(versionLength(rest));
    if (!trailer.empty()) consumePrefix(rest, trailer);
    if (!rest.empty() && rest != "/") return {};
    return std::string(text.substr(0, length));
}

}  // namespace

std::string doiFromText(std::string_view text) {
    if (!mayHoldDoi(text)) return {};
    std::string_view value = trimmedText(text);
    if (value.starts_with("10.")) return validDoi(value);
    std::string_view rest = value;
    if (consumePrefix(rest, "doi:")) {
        skipSpace(rest);
        return validDoi(rest);
    }
    if (consumePrefix(rest, "info:doi/") || consumePrefix(rest, "urn:doi:")) return validDoi(rest);
    if (consumePrefix(rest, "doi.org/") || consumePrefix(rest, "dx.doi.org/") || consumePrefix(rest, "www.doi.org/"))
        return validDoi(percentDecoded(withoutQuery(rest)));
    std::string_view host;
    std::optional<std::string_view> path = httpPath(value, host);
    if (!path) return {};
    if (isHost(host, "doi.org") || isHost(host, "dx.doi.org")) {
        std::string_view doi = *path;
        doi.remove_prefix(1);
        return validDoi(percentDecoded(doi));
    }
    return doiFromPublisherPath(*path);
}

std::string arxivIdFromText(std::string_view text) {
    std::string_view value = trimmedText(text);
    std::string_view rest = value;
    if (consumePrefix(rest, "oai:arxiv.org:")) return arxivIdentifier(rest);
    if (consumePrefix(rest, "arxiv:")) {
        skipSpace(rest);
        return arxivIdentifier(rest);
    }
    std::string_view host;
    std::optional<std::string_view> path = httpPath(value, host);
    if (path && (isHost(host, "arxiv.org") || isHost(host, "export.arxiv.org"))) {
        std::string_view id = *path;
        if (consumePrefix(id, "/abs/")) return arxivIdentifier(id);
        if (consumePrefix(id, "/pdf/")) return arxivIdentifier(id, ".pdf");
        return {};
    }
    std::string doi = mayHoldDoi(value) ? doiFromText(value) : std::string();
    if (!doi.empty()) {
        std::string_view id = doi;
        return consumePrefix(id, "10.48550/arxiv.") ? arxivIdentifier(id) : std::string();
    }
    // A URL is no identifier: its scheme ends with ':' where an identifier
    // goes on with digits, '.' or '/'.
    if (path) return {};
    return arxivIdentifier(value);
}

std::string pmidFromText(std::string_view text) {
    std::string_view rest = trimmedText(text);
    if (consumePrefix(rest, "pubmed:") || consumePrefix(rest, "pmid:"))
        skipSpace(rest);
    else if (!consumePrefix(rest, "info:pmid/"))
        return {};
    return isAllDigits(rest) ? std::string(rest) : std::string();
}

std::string stripArxivAbstractPrefix(std::string_view text) {
    std::string_view value = trimmedText(text);
    std::string_view rest = value;
    if (!consumePrefix(rest, "arxiv:")) return std::string(value);
    std::size_t idEnd = 0;
    while (idEnd < rest.size() && !isAsciiSpace(rest[idEnd])) ++idEnd;
    if (arxivIdentifier(rest.substr(0, idEnd)).empty()) return std::string(value);
    rest.remove_prefix(idEnd);
    skipSpace(rest);
    if (!consumePrefix(rest, "announce type:")) return std::string(value);
    skipSpace(rest);
    std::size_t type = 0;
    while (type < rest.size() && (isAsciiLetter(rest[type]) || rest[type] == '-')) ++type;
    if (type == 0) return std::string(value);
    rest.remove_prefix(type);
    skipSpace(rest);
    if (!consumePrefix(rest, "abstract:")) return std::string(value);
    return std::string(trimmedText(rest));
}

}  // namespace feedbib::record
