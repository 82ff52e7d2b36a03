/*
 * Decodes, trims, searches, compares and repairs UTF-8 text with utf8proc, taking ASCII bytes on a
 * shorter path. The blank search, both directions of trimming and the repair rest on decodeAt,
 * which turns a malformed byte into U+FFFD with length 1, so their loops advance on any input. The
 * validity check and the sequence length ask utf8proc directly, since they must report malformed
 * bytes rather than replace them. Positions and lengths count bytes, and no state is kept between
 * calls.
 */
#include "text/text.hpp"

#include "text/ascii.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace feedbib::text {

namespace {

const auto* bytes(std::string_view text) {
    return reinterpret_cast<const utf8proc_uint8_t*>(text.data());
}

bool isAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

struct FreeDeleter {
    void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

// Case-folded form of a valid UTF-8 text; false when the text is not valid.
bool caseFold(std::string_view text, std::string& out) {
    utf8proc_uint8_t* result = nullptr;
    // The size is passed because a view need not end in a zero byte. Only case folding is asked
    // for, so a composed accent and a decomposed one stay different.
    utf8proc_ssize_t n = utf8proc_map(bytes(text), static_cast<utf8proc_ssize_t>(text.size()), &result,
                                      static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD));
    // utf8proc_map allocates its result with malloc, so it must go back through std::free, on the
    // early return as well.
    std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(result);
    if (n < 0) return false;
    out.assign(reinterpret_cast<const char*>(result), static_cast<std::size_t>(n));
    return true;
}

// Start of the code point that ends at `end` (exclusive), for walking back.
std::size_t previousStart(std::string_view text, std::size_t end) {
    // A code point has at most four bytes, so the walk back over continuation bytes stops at end -
    // 4. In "aé" with end 3 it goes from 2 to 1, where the decoded length 2 reaches end again, so
    // 1 is returned. When the length misses end, the last byte counts alone, as malformed. The
    // caller must pass an end above 0.
    std::size_t start = end - 1;
    std::size_t limit = end >= 4 ? end - 4 : 0;
    while (start > limit && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    CodePoint cp = decodeAt(text, start);
    return start + cp.length == end ? start : end - 1;
}

}  // namespace

bool isBlank(char32_t c) {
    if (c == U'\t' || c == U' ') return true;
    if (c < 0x80) return false;
    // Category Zs takes in the no-break space U+00A0, for one; line breaks are not blanks here.
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

// The position must lie inside the text, as its byte is read unchecked.
CodePoint decodeAt(std::string_view text, std::size_t pos) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) return {c, 1};
    utf8proc_int32_t value = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes(text) + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &value);
    if (n <= 0) return {0xFFFD, 1};
    return {static_cast<char32_t>(value), static_cast<std::size_t>(n)};
}

// Gives 0 where decodeAt would give a replacement of length 1, and accepts a position at or past
// the end.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    if (static_cast<unsigned char>(text[pos]) < 0x80) return 1;
    utf8proc_int32_t value = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes(text) + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &value);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void appendUtf8(std::string& out, char32_t c) {
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buffer);
    // A value above 0x10FFFF is encoded with length 0, so nothing is appended for it.
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// ASCII bytes are decoded here without the general decoder: a byte below
// 0x80 is a code point of its own, and of those only the tab and the space
// are blanks.
std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        auto c = static_cast<unsigned char>(text[begin]);
        if (c < 0x80) {
            if (c != ' ' && c != '\t') break;
            ++begin;
            continue;
        }
        CodePoint cp = decodeAt(text, begin);
        // A malformed byte arrives as U+FFFD, which is no blank, so trimming stops before it.
        if (!isBlank(cp.value)) break;
        begin += cp.length;
    }
    std::size_t end = text.size();
    // In a text of blanks alone begin has reached the end by now, so this loop is skipped and the
    // result is empty.
    while (end > begin) {
        auto c = static_cast<unsigned char>(text[end - 1]);
        if (c < 0x80) {
            if (c != ' ' && c != '\t') break;
            --end;
            continue;
        }
        std::size_t start = previousStart(text, end);
        if (!isBlank(decodeAt(text, start).value)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

Found findBlank(std::string_view text) {
    // The bytes where a blank may start: the tab, the space and every byte
    // of a character beyond ASCII.
    static constexpr std::array<bool, 256> mayStartBlank = [] {
        std::array<bool, 256> bytes{};
        bytes['\t'] = bytes[' '] = true;
        for (std::size_t c = 0x80; c < 0x100; ++c) bytes[c] = true;
        return bytes;
    }();
    for (std::size_t pos = 0; pos < text.size();) {
        if (!mayStartBlank[static_cast<unsigned char>(text[pos])]) {
            ++pos;
            continue;
        }
        // The byte may also start an ordinary character such as é; stepping over its whole length
        // keeps the search off its inner bytes.
        CodePoint cp = decodeAt(text, pos);
        if (isBlank(cp.value)) return {pos, cp.length};
        pos += cp.length;
    }
    return {npos, 0};
}

bool namesEqual(std::string_view a, std::string_view b) {
    // ASCII letters fold to ASCII letters, so a difference within a common
    // ASCII prefix settles the question without folding.
    std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < common; ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // Beyond ASCII, bytes no longer match one to one: "Straße" and "STRASSE" part at index 4,
        // yet both fold to "strasse".
        if ((x | y) >= 0x80) break;
        if (asciiLower(static_cast<char>(x)) != asciiLower(static_cast<char>(y))) return false;
    }
    if (i == common) {
        if (a.size() == b.size()) return true;
        // The shorter name is a prefix of the longer one here, and an ASCII rest folds to at least
        // one more character, so the names differ.
        if (isAscii(a.size() > b.size() ? a.substr(i) : b.substr(i))) return false;
    }
    std::string foldedA, foldedB;
    // Folding fails on malformed UTF-8; the names are then equal only byte for byte, case
    // included.
    if (!caseFold(a, foldedA) || !caseFold(b, foldedB)) return a == b;
    return foldedA == foldedB;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        utf8proc_int32_t value = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes(text) + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &value);
        if (n <= 0) return false;
        pos += static_cast<std::size_t>(n);
    }
    return true;
}

std::string toValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        CodePoint cp = decodeAt(text, pos);
        // A U+FFFD already in the text decodes with length 3 and is copied; length 1 marks a
        // malformed byte. Each such byte grows from one byte to three, so the output can outgrow
        // the reserved size.
        if (cp.value == 0xFFFD && cp.length == 1)
            out += "\xEF\xBF\xBD";
        else
            out.append(text, pos, cp.length);
        pos += cp.length;
    }
    return out;
}

}  // namespace feedbib::text
