#include "feed_text.hpp"

#include "html/html_text.hpp"
#include "text/byte_words.hpp"
#include "text/text.hpp"

#include <cstdint>
#include <cstring>

namespace feedbib::reading {

namespace {

bool isXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

using text::bytesEqual;

// The mask of the bytes from '\t' to '\r': the XML white space but the
// blank, and the vertical tab, which is none.
constexpr std::uint64_t controlSpaces(std::uint64_t word) {
    return text::asciiBytesBelow(word, '\r' + 1) & ~text::asciiBytesBelow(word, '\t');
}

static_assert(controlSpaces(0x0d0c0b0a0908ff0e) == 0x8080808080000000);

// True when the eight bytes hold no white space but single blanks, and
// when `ampersands` is false, no '&'. A vertical tab is no white space.
template <bool ampersands>
bool isPlainWord(std::uint64_t word) {
    std::uint64_t blanks = bytesEqual(word, ' ');
    // Two blanks side by side, whichever the byte order.
    std::uint64_t refused = blanks & (blanks >> 8);
    if constexpr (!ampersands) refused |= bytesEqual(word, '&');
    if (std::uint64_t spaces = controlSpaces(word); spaces != 0) refused |= spaces & ~bytesEqual(word, '\v');
    return refused == 0;
}

// True when the text is collapsed, and when `ampersands` is false, holds no
// '&'. The text is read a word at a time, the last word ending where the
// text ends (over the one before it, where they overlap); a text shorter
// than a word is read padded with letters.
template <bool ampersands>
bool isPlain(std::string_view raw) {
    if (raw.empty()) return true;
    if (raw.front() == ' ' || raw.back() == ' ') return false;
    using text::wordSize;
    std::uint64_t word = text::lowBits * 'x';
    if (raw.size() < wordSize) {
        std::memcpy(&word, raw.data(), raw.size());
        return isPlainWord<ampersands>(word);
    }
    for (std::size_t at = 0;; at += wordSize) {
        if (at + wordSize > raw.size()) at = raw.size() - wordSize;
        word = text::wordAt(raw.data() + at);
        if (!isPlainWord<ampersands>(word) || (at > 0 && raw[at - 1] == ' ' && raw[at] == ' ')) return false;
        if (at + wordSize == raw.size()) return true;
    }
}

}  // namespace

bool isCollapsed(std::string_view raw) { return isPlain<true>(raw); }

bool needsNoCleaning(std::string_view raw) { return isPlain<false>(raw); }

std::string collapseWhiteSpace(std::string_view raw) {
    if (isCollapsed(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    std::size_t at = 0;
    while (at < raw.size()) {
        // A run of white space, then a run of the rest, appended whole.
        while (at < raw.size() && isXmlWhiteSpace(raw[at])) ++at;
        if (at == raw.size()) break;
        if (!out.empty()) out += ' ';
        std::size_t end = at;
        while (end < raw.size() && !isXmlWhiteSpace(raw[end])) ++end;
        out.append(raw, at, end - at);
        at = end;
    }
    return out;
}

std::string cleanText(std::string_view raw) {
    std::string collapsed = collapseWhiteSpace(raw);
    if (collapsed.find('&') == std::string::npos) return collapsed;
    // The HTML reader decodes references as browsers do.
    std::optional<std::string> decoded = html::htmlToText(withoutMarkup(collapsed));
    return decoded ? collapseWhiteSpace(*decoded) : collapsed;
}

std::string cleanAddress(std::string_view raw) {
    std::string out = collapseWhiteSpace(raw);
    constexpr std::string_view escapedAmpersand = "&amp;";
    std::size_t amp = out.find(escapedAmpersand);
    if (amp == std::string::npos) return out;
    // Each "&amp;", left to right, gives its "&"; what follows is read on
    // after it, so that "&amp;amp;" gives "&amp;".
    std::size_t kept = amp;
    for (std::size_t i = amp; i < out.size(); ++i) {
        out[kept++] = out[i];
        if (out[i] == '&' && std::string_view(out).substr(i, escapedAmpersand.size()) == escapedAmpersand)
            i += escapedAmpersand.size() - 1;
    }
    out.resize(kept);
    return out;
}

std::string withReferencesRead(std::string_view text) {
    std::size_t amp = text.find('&');
    if (amp == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, amp));
    while (amp != std::string_view::npos) {
        // A name or a number, then ';'.
        std::size_t end = amp + 1;
        if (end < text.size() && text[end] == '#') ++end;
        while (end < text.size() && end - amp <= 32 &&
               ((text[end] >= 'a' && text[end] <= 'z') || (text[end] >= 'A' && text[end] <= 'Z') ||
                (text[end] >= '0' && text[end] <= '9')))
            ++end;
        std::size_t next = text.find('&', amp + 1);
        if (end < text.size() && text[end] == ';' && end > amp + 1 && text[end - 1] != '#') {
            std::string_view reference = text.substr(amp, end + 1 - amp);
            std::optional<std::string> read = html::htmlToText(reference);
            out += read && *read != reference ? *read : std::string(reference);
            out.append(text.substr(end + 1, next == std::string_view::npos ? std::string_view::npos : next - end - 1));
        } else {
            out.append(text.substr(amp, next == std::string_view::npos ? std::string_view::npos : next - amp));
        }
        amp = next;
    }
    return out;
}

std::string plainText(const text::StyledText& text) {
    std::string out;
    for (const text::StyledRun& run : text) out += run.text;
    return out;
}

std::string_view plainWords(const text::StyledText& text, std::string& joined) {
    if (text.size() == 1) return text.front().text;
    joined = plainText(text);
    return joined;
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

}  // namespace feedbib::reading
