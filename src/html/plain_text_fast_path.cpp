#include "rendered_text_builder.hpp"
#include "html_readings.hpp"
#include "text/byte_words.hpp"
#include "text/text.hpp"

#include <array>
#include <cctype>
#include <cstdint>

namespace feedbib::html {

using text::StyledText;
using text::StyledRun;
using text::plain;
using text::italic;
using text::bold;
using text::subscript;
using text::superscript;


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

namespace {

// What a byte is to the styled fast path.
enum class ByteKind : unsigned char {
    ordinary,     // ASCII that stands for itself
    blank,        // ' '
    collapsible,  // '\t', '\n', '\r'
    mayOpen,      // '<' or '&': markup before some characters
    refused,      // NUL or form feed: left to the shown text's reading
    beyondAscii,  // a byte of a longer UTF-8 sequence
};

constexpr std::array<ByteKind, 256> byteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds[' '] = ByteKind::blank;
    kinds['\t'] = kinds['\n'] = kinds['\r'] = ByteKind::collapsible;
    kinds['<'] = kinds['&'] = ByteKind::mayOpen;
    kinds['\0'] = kinds['\f'] = ByteKind::refused;
    for (std::size_t c = 0x80; c < 0x100; ++c) kinds[c] = ByteKind::beyondAscii;
    return kinds;
}();

// True when none of the eight bytes needs a look of its own: each is
// printable ASCII or a blank, and none is '<' or '&'.
constexpr bool isOrdinaryWord(std::uint64_t word) {
    return (text::nonAsciiBytes(word) | text::asciiBytesBelow(word, ' ') | text::bytesEqual(word, '<') |
            text::bytesEqual(word, '&')) == 0;
}

}  // namespace

// Without a NUL, a form feed or a zero width space, the rendered text is
// the words of the text, one blank between two, and its paragraph the same.
std::optional<StyledText> plainStyledFastPath(std::string_view html) {
    const std::size_t size = html.size();
    // No white space to collapse or drop.
    bool collapsed = size == 0 || (html.front() != ' ' && html.back() != ' ');
    using text::wordSize;
    std::size_t wordEnd = 0;  // bytes before it were read a word at a time
    for (std::size_t i = 0; i < size;) {
        // A word of printable ASCII and blanks at once: only its blanks
        // may need collapsing.
        if (i >= wordEnd && i + wordSize <= size) {
            const std::uint64_t word = text::wordAt(html.data() + i);
            if (isOrdinaryWord(word)) {
                std::uint64_t blanks = text::bytesEqual(word, ' ');
                if ((blanks & (blanks >> 8)) != 0 || (i > 0 && html[i - 1] == ' ' && html[i] == ' ')) collapsed = false;
                i += wordSize;
                continue;
            }
            // Byte by byte up to the end of this word.
            wordEnd = i + wordSize;
        }
        switch (byteKinds[static_cast<unsigned char>(html[i])]) {
            case ByteKind::ordinary:
                ++i;
                continue;
            case ByteKind::blank:
                if (i == 0 || i + 1 == size || html[i + 1] == ' ' || html[i - 1] == ' ') collapsed = false;
                ++i;
                continue;
            case ByteKind::collapsible:
                collapsed = false;
                ++i;
                continue;
            case ByteKind::mayOpen:
                if (startsMarkup(html, i)) return std::nullopt;
                ++i;
                continue;
            case ByteKind::refused:
                return std::nullopt;
            case ByteKind::beyondAscii: {
                std::size_t length = text::utf8SequenceLength(html, i);
                if (length == 0 || html.substr(i, zeroWidthSpace.size()) == zeroWidthSpace) return std::nullopt;
                i += length;
                continue;
            }
        }
    }
    std::string words;
    if (collapsed) {
        words = html;
    } else {
        words.reserve(size);
        for (std::size_t i = 0; i < size;) {
            while (i < size && isCollapsible(html[i])) ++i;
            if (i == size) break;
            std::size_t end = i;
            while (end < size && !isCollapsible(html[end])) ++end;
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
