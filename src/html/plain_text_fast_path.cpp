#include "rendered_text_builder.hpp"
#include "html_readings.hpp"
#include "text/text.hpp"

#include <cctype>

namespace feedbib::html {

namespace {

// True when the '<' or '&' at `i` may start markup: a '<' opens a tag, a
// comment or a declaration only before a letter, '!', '/' or '?'; an
// ampersand starts a character reference only before a letter, a digit or
// '#'. Anywhere else either is text as it stands.
bool startsMarkup(std::string_view html, std::size_t i) {
    unsigned char next = i + 1 < html.size() ? static_cast<unsigned char>(html[i + 1]) : ' ';
    if (html[i] == '<') return next == '!' || next == '/' || next == '?' || (next < 0x80 && std::isalpha(next));
    return next == '#' || (next < 0x80 && std::isalnum(next));
}

// The white space that the rendered text collapses.
constexpr bool isCollapsible(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view zeroWidthSpace = "\xE2\x80\x8B";

}  // namespace

std::optional<std::string> plainTextFastPath(std::string_view html) {
    for (std::size_t i = 0; i < html.size();) {
        unsigned char c = static_cast<unsigned char>(html[i]);
        if ((c == '<' || c == '&') && startsMarkup(html, i)) return std::nullopt;
        if (c < 0x80) { ++i; continue; }
        std::size_t length = text::utf8SequenceLength(html, i);
        if (length == 0) return std::nullopt;
        i += length;
    }
    // The parser drops NUL characters in text; everything else is one text
    // node of a block.
    RenderedTextBuilder out;
    std::size_t start = 0;
    for (std::size_t nul; (nul = html.find('\0', start)) != std::string_view::npos; start = nul + 1)
        out.appendCollapsed(html.substr(start, nul - start));
    out.appendCollapsed(html.substr(start));
    return out.finish();
}

// Without a NUL, a form feed or a zero width space, the rendered text is
// the words of the text, one blank between two, and its paragraph the same.
std::optional<StyledText> plainStyledFastPath(std::string_view html) {
    bool collapsed = true;  // no white space to collapse or drop
    for (std::size_t i = 0; i < html.size();) {
        char c = html[i];
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            std::size_t length = text::utf8SequenceLength(html, i);
            if (length == 0 || html.substr(i, zeroWidthSpace.size()) == zeroWidthSpace) return std::nullopt;
            i += length;
            continue;
        }
        if (c == ' ') {
            if (i == 0 || i + 1 == html.size() || html[i + 1] == ' ') collapsed = false;
        } else if (isCollapsible(c)) {
            collapsed = false;
        } else if (c == '\0' || c == '\f' || ((c == '<' || c == '&') && startsMarkup(html, i))) {
            return std::nullopt;
        }
        ++i;
    }
    std::string words;
    if (collapsed) {
        words = html;
    } else {
        words.reserve(html.size());
        for (std::size_t i = 0; i < html.size();) {
            while (i < html.size() && isCollapsible(html[i])) ++i;
            if (i == html.size()) break;
            std::size_t end = i;
            while (end < html.size() && !isCollapsible(html[end])) ++end;
            if (!words.empty()) words += ' ';
            words.append(html, i, end - i);
            i = end;
        }
    }
    StyledText runs;
    if (!words.empty()) runs.push_back({std::move(words), plain});
    return runs;
}

}  // namespace feedbib::html
