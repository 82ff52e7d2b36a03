#include "text/mis_decoding.hpp"

#include "text/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace feedbib::text {

namespace {

// The characters Windows-1252 gives the bytes 0x80 to 0x9F, by byte; 0 for
// the five bytes it leaves undefined (Latin-1 reads those as controls).
constexpr std::array<char32_t, 32> windows1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The byte a character of either reading stands for; -1 for none.
int byteOf(char32_t c) {
    if (c <= 0xFF) return static_cast<int>(c);
    auto found = std::find(windows1252.begin(), windows1252.end(), c);
    if (found == windows1252.end()) return -1;
    return 0x80 + static_cast<int>(found - windows1252.begin());
}

}  // namespace

bool mayBeLatin1Reading(std::string_view text) {
    for (std::size_t i = text.find('\xC3'); i != std::string_view::npos && i + 2 < text.size();
         i = text.find('\xC3', i + 1)) {
        auto second = static_cast<unsigned char>(text[i + 1]);
        auto third = static_cast<unsigned char>(text[i + 2]);
        if (second >= 0x82 && second <= 0xB4 &&
            (third == 0xC2 || third == 0xC5 || third == 0xC6 || third == 0xCB || third == 0xE2))
            return true;
    }
    return false;
}

std::optional<std::string> undoLatin1Reading(std::string_view text) {
    if (!mayBeLatin1Reading(text)) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        CodePoint cp = decodeAt(text, i);
        if (cp.value == 0xFFFD && cp.length == 1) return std::nullopt;  // not UTF-8 at all
        int byte = byteOf(cp.value);
        if (byte < 0) return std::nullopt;
        bytes += static_cast<char>(byte);
        i += cp.length;
    }
    if (!isValidUtf8(bytes)) return std::nullopt;
    // Text never held control characters: bytes that decode to one (C2 8C
    // is U+008C) were no UTF-8 to begin with.
    for (std::size_t i = 0; i < bytes.size();) {
        CodePoint cp = decodeAt(bytes, i);
        if ((cp.value < 0x20 && cp.value != '\t' && cp.value != '\n') || (cp.value >= 0x7F && cp.value < 0xA0))
            return std::nullopt;
        i += cp.length;
    }
    return bytes;
}

}  // namespace feedbib::text
