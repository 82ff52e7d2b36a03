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

namespace {

// Windows-1252's characters from 0x80 to 0x9F, by byte; 0 where it has none.
constexpr char32_t windows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The byte a character of Latin-1 or Windows-1252 is; -1 for any other.
int latin1Byte(char32_t c) {
    if (c < 0x100) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (windows1252[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

std::optional<std::string> utf8ReadAsLatin1(std::string_view text) {
    // A UTF-8 lead byte read as Latin-1 is a letter from U+00C2 to U+00F4,
    // whose own UTF-8 starts with 0xC3 (or 0xC2 for none of them).
    if (text.find('\xC3') == std::string_view::npos) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        text::CodePoint cp = text::decodeAt(text, i);
        if (cp.value == 0xFFFD && cp.length == 1) return std::nullopt;
        int byte = latin1Byte(cp.value);
        if (byte < 0) return std::nullopt;
        bytes += static_cast<char>(byte);
        i += cp.length;
    }
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        text::CodePoint cp = text::decodeAt(bytes, i);
        if (cp.value == 0xFFFD && cp.length == 1) return std::nullopt;
        multibyte = multibyte || cp.length > 1;
        i += cp.length;
    }
    if (!multibyte) return std::nullopt;
    return bytes;
}

namespace {

// The value of the attribute `name` in the tag's text, quoted with either
// quote or bare; nothing when the tag has none.
std::optional<std::string_view> attributeValue(std::string_view tag, std::string_view name) {
    for (std::size_t at = 0; (at = tag.find(name, at)) != std::string_view::npos; at += name.size()) {
        bool starts = at > 0 && isXmlWhiteSpace(tag[at - 1]);
        std::size_t after = at + name.size();
        while (after < tag.size() && isXmlWhiteSpace(tag[after])) ++after;
        if (!starts || after >= tag.size() || tag[after] != '=') continue;
        ++after;
        while (after < tag.size() && isXmlWhiteSpace(tag[after])) ++after;
        if (after >= tag.size()) return std::nullopt;
        char quote = tag[after];
        if (quote == '"' || quote == '\'') {
            std::size_t end = tag.find(quote, after + 1);
            if (end == std::string_view::npos) return std::nullopt;
            return tag.substr(after + 1, end - after - 1);
        }
        std::size_t end = after;
        while (end < tag.size() && !isXmlWhiteSpace(tag[end]) && tag[end] != '/' && tag[end] != '>') ++end;
        return tag.substr(after, end - after);
    }
    return std::nullopt;
}

bool startsImage(std::string_view markup, std::size_t at) {
    if (markup.size() < at + 5) return false;
    std::string_view name = markup.substr(at + 1, 3);
    bool img = (name[0] == 'i' || name[0] == 'I') && (name[1] == 'm' || name[1] == 'M') && (name[2] == 'g' || name[2] == 'G');
    char after = markup[at + 4];
    return img && (isXmlWhiteSpace(after) || after == '/' || after == '>');
}

}  // namespace

std::string withImagesAsText(std::string_view markup) {
    std::string out;
    std::size_t written = 0;
    for (std::size_t at = markup.find('<'); at != std::string_view::npos; at = markup.find('<', at + 1)) {
        if (!startsImage(markup, at)) continue;
        std::size_t end = markup.find('>', at);
        if (end == std::string_view::npos) break;
        out.append(markup, written, at - written);
        if (std::optional<std::string_view> alt = attributeValue(markup.substr(at, end - at), "alt"))
            for (char c : *alt) out += c == '<' ? std::string_view("&lt;") : std::string_view(&c, 1);
        written = end + 1;
        at = end;
    }
    if (written == 0) return std::string(markup);
    out.append(markup, written, markup.size() - written);
    return out;
}

}  // namespace feedbib::reading
