/*
 * Makes the raw text of feeds fit for use as field values. cleanText collapses white space,
 * decodes references only when an '&' is present, and collapses again, while cleanAddress undoes
 * nothing but "&amp;".
 */
#include "feed_text.hpp"

#include "html/html_text.hpp"

namespace feedbib::cite {

namespace {

bool isXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

std::string collapseWhiteSpace(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    bool pendingBlank = false;
    for (char c : raw) {
        if (isXmlWhiteSpace(c)) {
            // A blank is owed only once something is written and is paid only before a further
            // character, so " a \n b " gives "a b" with bare ends.
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += c;
    }
    return out;
}

std::string cleanText(std::string_view raw) {
    std::string collapsed = collapseWhiteSpace(raw);
    if (collapsed.find('&') == std::string::npos) return collapsed;
    // The HTML reader decodes references as browsers do.
    std::optional<std::string> decoded = platform::htmlToText(withoutMarkup(collapsed));
    // Decoding can bring in new white space, as "&#10;" does. If the reader gives nothing, the
    // references stay undecoded.
    return decoded ? collapseWhiteSpace(*decoded) : collapsed;
}

std::string cleanAddress(std::string_view raw) {
    std::string collapsed = collapseWhiteSpace(raw);
    constexpr std::string_view escapedAmpersand = "&amp;";
    std::string out;
    out.reserve(collapsed.size());
    for (std::size_t i = 0; i < collapsed.size(); ++i) {
        // For "&amp;" this writes the '&' and the next four characters are skipped. One level is
        // undone: "&amp;amp;" becomes "&amp;".
        out += collapsed[i];
        if (std::string_view(collapsed).substr(i, escapedAmpersand.size()) == escapedAmpersand)
            i += escapedAmpersand.size() - 1;
    }
    return out;
}

std::string plainText(const platform::StyledText& text) {
    std::string out;
    for (const platform::StyledRun& run : text) out += run.text;
    return out;
}

std::string withoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

}  // namespace feedbib::cite
