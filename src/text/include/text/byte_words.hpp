// Text read eight bytes at a time, each eight a 64-bit word, and masks of
// a word's bytes: a mask has the high bit of each byte set where that byte
// is what the mask asks for, exactly (no carry runs from one byte into the
// next), so that masks may be joined and shifted. The quick scans of the
// readers and writers are built of these. Relies only on the standard
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace feedbib::text {

inline constexpr std::size_t wordSize = 8;
inline constexpr std::uint64_t lowBits = 0x0101010101010101;
inline constexpr std::uint64_t highBits = 0x8080808080808080;

// The eight bytes from `bytes` on, in memory order.
inline std::uint64_t wordAt(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, wordSize);
    return word;
}

// The bytes beyond ASCII.
constexpr std::uint64_t nonAsciiBytes(std::uint64_t word) { return word & highBits; }

// The bytes that are zero. Adding 0x7F to the low seven bits of a byte
// sets its high bit unless they are all zero, and never carries into the
// next byte.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
    return ~(((word & ~highBits) + ~highBits) | word | ~highBits);
}

// The bytes equal to `c`.
constexpr std::uint64_t bytesEqual(std::uint64_t word, unsigned char c) { return zeroBytes(word ^ (lowBits * c)); }

// The ASCII bytes below `limit` (at most 0x80): adding 0x80 - limit to a
// byte's low seven bits sets its high bit when the byte is limit or more.
constexpr std::uint64_t asciiBytesBelow(std::uint64_t word, unsigned char limit) {
    return ~((word & ~highBits) + lowBits * (0x80u - limit)) & ~word & highBits;
}

static_assert(bytesEqual(0x3C41203C42434420, '<') == 0x8000008000000000);
static_assert(asciiBytesBelow(0x1F20FF0009410A7F, ' ') == 0x8000008080008000);
static_assert(zeroBytes(0x0001FF0080000000) == 0x8000008000808080);

}  // namespace feedbib::text
