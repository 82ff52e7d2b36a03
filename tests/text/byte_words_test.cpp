#include "text/byte_words.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace feedbib::text {
namespace {

// The mask a byte-by-byte test gives: the high bit of each byte for which
// `holds` is true.
template <class Holds>
std::uint64_t maskOf(const unsigned char (&bytes)[wordSize], Holds holds) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < wordSize; ++i) {
        unsigned char byte = holds(bytes[i]) ? 0x80 : 0;
        std::memcpy(reinterpret_cast<char*>(&word) + i, &byte, 1);
    }
    return word;
}

// Every byte value in every position, beside neighbours that would carry
// or borrow into it (0x00, 0x7F, 0x80, 0xFF and the value itself): each
// mask is exact byte by byte.
TEST(ByteWords, EveryMaskIsExactInEveryByte) {
    const unsigned char neighbours[] = {0x00, 0x1F, 0x20, 0x7F, 0x80, 0xFF};
    for (unsigned value = 0; value < 0x100; ++value) {
        for (unsigned char neighbour : neighbours) {
            for (std::size_t at = 0; at < wordSize; ++at) {
                unsigned char bytes[wordSize];
                std::memset(bytes, neighbour, wordSize);
                bytes[at] = static_cast<unsigned char>(value);
                const std::uint64_t word = wordAt(reinterpret_cast<const char*>(bytes));
                ASSERT_EQ(zeroBytes(word), maskOf(bytes, [](unsigned char b) { return b == 0; })) << value;
                ASSERT_EQ(nonAsciiBytes(word), maskOf(bytes, [](unsigned char b) { return b >= 0x80; })) << value;
                for (unsigned char c : {'\0', ' ', '<', '{', '\x7F', '\xC2', '\xFF'})
                    ASSERT_EQ(bytesEqual(word, c), maskOf(bytes, [c](unsigned char b) { return b == c; })) << value;
                for (unsigned char limit : {0x00, 0x09, 0x0E, 0x20, 0x21, 0x7F, 0x80})
                    ASSERT_EQ(asciiBytesBelow(word, limit), maskOf(bytes, [limit](unsigned char b) { return b < limit; }))
                        << value << " below " << static_cast<unsigned>(limit);
            }
        }
    }
}

}  // namespace
}  // namespace feedbib::text
