#include "rendered_text_builder.hpp"
#include "html_readings.hpp"
#include "text/text.hpp"

#include <cctype>

namespace feedbib::html {

std::optional<std::string> plainTextFastPath(std::string_view html) {
    for (std::size_t i = 0; i < html.size();) {
        unsigned char c = static_cast<unsigned char>(html[i]);
        // A '<' opens a tag, a comment or a declaration only before a
        // letter, '!', '/' or '?'; anywhere else it is text as it stands.
        if (c == '<') {
            unsigned char next = i + 1 < html.size() ? static_cast<unsigned char>(html[i + 1]) : ' ';
            if (next == '!' || next == '/' || next == '?' || (next < 0x80 && std::isalpha(next))) return std::nullopt;
        }
        // An ampersand starts a character reference only before a letter,
        // a digit or '#'; anywhere else it is text as it stands.
        if (c == '&') {
            unsigned char next = i + 1 < html.size() ? static_cast<unsigned char>(html[i + 1]) : ' ';
            if (next == '#' || (next < 0x80 && std::isalnum(next))) return std::nullopt;
        }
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

}  // namespace feedbib::html
