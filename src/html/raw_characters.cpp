#include "raw_characters.hpp"

#include "rendered_text_builder.hpp"
#include "text/text.hpp"

#include <optional>

namespace feedbib::html {
namespace {

// Stand-ins live in the private use planes 15 and 16, in one of 128 blocks
// of 0x400 code points; a block holds 0x222 stand-ins.
constexpr char32_t privateUseStart = 0xF0000;
constexpr char32_t blockSize = 0x400;
constexpr unsigned blockCount = 128;

struct UsedBlocks {
    unsigned long long bits[2] = {0, 0};
    void mark(char32_t cp) {
        // Values outside the two planes are ignored, including the 0 that an out-of-range
        // reference carries. 0xF0400 gives block 1, so bit 1 of the first word.
        if (cp < privateUseStart || cp > 0x10FFFF) return;
        unsigned block = (cp - privateUseStart) / blockSize;
        bits[block / 64] |= 1ULL << (block % 64);
    }
    std::optional<char32_t> firstFree() const {
        for (unsigned b = 0; b < blockCount; ++b)
            if (!(bits[b / 64] & (1ULL << (b % 64)))) return privateUseStart + b * blockSize;
        return std::nullopt;
    }
};

struct Reference {
    std::size_t digitsStart;
    std::size_t digitsEnd;
    bool hex;
    bool outOfRange;  // beyond U+10FFFF
    char32_t value;
};

// The numeric character reference starting at html[at] ("&#").
Reference numericReference(std::string_view html, std::size_t at) {
    Reference r{at + 2, at + 2, false, false, 0};
    std::size_t i = at + 2;
    r.hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
    if (r.hex) ++i;
    r.digitsStart = i;
    unsigned long long value = 0;
    for (; i < html.size(); ++i) {
        char c = html[i];
        int digit = c >= '0' && c <= '9' ? c - '0'
                  : r.hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : r.hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        // Accumulation stops once the value passes 0x10FFFF, so it cannot overflow however many
        // digits follow; the loop still runs over them, so that digitsEnd covers the whole number.
        if (!r.outOfRange) value = value * (r.hex ? 16 : 10) + static_cast<unsigned>(digit);
        if (value > 0x10FFFF) r.outOfRange = true;
    }
    r.digitsEnd = i;
    r.value = r.outOfRange ? 0 : static_cast<char32_t>(value);
    return r;
}

// The characters gumbo replaces in its input: C0 controls other than NUL,
// tab, line feed, form feed and carriage return; DEL and the C1 controls;
// the noncharacters.
bool replacedByParser(char32_t c) {
    return (c >= 0x01 && c <= 0x08) || c == 0x0B || (c >= 0x0E && c <= 0x1F) ||
           (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Three ranges share a block: low characters at their own value, 0xFDD0 to 0xFDEF from 0x100, each
// plane's last two from 0x200. For 0x1FFFF the offset is 0x200 + 2 + 1 = 0x203, which characterFor
// turns back as (1 << 16) | 0xFFFE | 1.
char32_t standInFor(char32_t c, char32_t base) {
    if (c < 0xA0) return base + c;
    if (c >= 0xFDD0 && c <= 0xFDEF) return base + 0x100 + (c - 0xFDD0);
    return base + 0x200 + ((c >> 16) << 1) + (c & 1);
}

char32_t characterFor(char32_t standIn, char32_t base) {
    char32_t i = standIn - base;
    if (i < 0x100) return i;
    if (i < 0x200) return 0xFDD0 + (i - 0x100);
    i -= 0x200;
    return ((i >> 1) << 16) | 0xFFFE | (i & 1);
}


}  // namespace

std::optional<ProtectedMarkup> protectRawCharacters(std::string_view html) {
    bool found = false;
    bool outOfRange = false;
    UsedBlocks used;
    for (std::size_t i = 0; i < html.size();) {
        unsigned char c = static_cast<unsigned char>(html[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '&' && html.compare(i, 2, "&#") == 0) {
                Reference r = numericReference(html, i);
                used.mark(r.value);
                outOfRange |= r.outOfRange;
            }
            ++i;
            continue;
        }
        std::size_t length = text::utf8SequenceLength(html, i);
        if (length == 0) { ++i; continue; }  // gumbo's U+FFFD is what browsers give too
        char32_t cp = text::decodeAt(html, i).value;
        used.mark(cp);
        found |= replacedByParser(cp);
        i += length;
    }
    if (!found && !outOfRange) return std::nullopt;
    std::optional<char32_t> base = used.firstFree();
    if (!base) {
        if (!outOfRange) return std::nullopt;
        found = false;
        base = privateUseStart;
    }
    ProtectedMarkup result{std::string(), *base};
    std::string& out = result.markup;
    out.reserve(html.size() + 16);
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '&' && html.compare(i, 2, "&#") == 0) {
            // gumbo's reading of numbers this large overflows; the smallest
            // number out of range gives the same U+FFFD that browsers give.
            Reference r = numericReference(html, i);
            if (r.outOfRange) {
                // The prefix stays and only the digits change: "&#4294967296;" becomes
                // "&#1114112;", the semicolon being copied by the next round.
                out.append(html.substr(i, r.digitsStart - i));
                out += r.hex ? "110000" : "1114112";
                i = r.digitsEnd;
                continue;
            }
        }
        std::size_t length = text::utf8SequenceLength(html, i);
        if (length == 0) { out += html[i++]; continue; }
        char32_t cp = text::decodeAt(html, i).value;
        if (found && replacedByParser(cp)) text::appendUtf8(out, standInFor(cp, *base));
        else out.append(html.substr(i, length));
        i += length;
    }
    return result;
}

void restoreRawCharacters(std::string& text, char32_t standInBase) {
    // Every stand-in is a four-byte sequence with this lead byte.
    const char lead = static_cast<char>(0xF0 | (standInBase >> 18));
    // A block never straddles a multiple of 0x40000, so one lead byte serves it: 0xF3 for plane
    // 15, 0xF4 for plane 16. Text without that byte is left as it is, with no copy made.
    std::size_t at = text.find(lead);
    if (at == std::string::npos) return;
    std::string out(text, 0, at);
    for (std::size_t i = at; i < text.size();) {
        std::size_t length = text::utf8SequenceLength(text, i);
        if (length == 4) {
            char32_t cp = text::decodeAt(text, i).value;
            if (cp >= standInBase && cp < standInBase + blockSize) {
                text::appendUtf8(out, characterFor(cp, standInBase));
                i += 4;
                continue;
            }
        }
        // A malformed byte is copied alone, so that the loop advances.
        if (length == 0) length = 1;
        out.append(text, i, length);
        i += length;
    }
    text = std::move(out);
}

}  // namespace feedbib::html
