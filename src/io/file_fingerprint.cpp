/*
 * Reduces each block of a file to a checksum and a length and compares them with those recorded by
 * the first reading to get that far, so no bytes need be kept.
 */
#include "file_fingerprint.hpp"

#include <cstring>

namespace feedbib::io {

namespace {

constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;

constexpr std::uint64_t rotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// One round of a multiply-rotate mix over a word, in four independent
// lanes so that the multiplications overlap.
constexpr std::uint64_t round(std::uint64_t lane, std::uint64_t word) {
    return rotateLeft(lane + word * prime2, 31) * prime1;
}

constexpr std::uint64_t avalanche(std::uint64_t h) {
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime1;
    h ^= h >> 32;
    return h;
}

std::uint64_t load(const char* p) {
    // Copied because `p` may not be aligned for a 64-bit read.
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

}  // namespace

std::uint64_t blockChecksum(const char* data, std::size_t size) {
    std::uint64_t lanes[4] = {prime1 + prime2, prime2, 0, 0 - prime1};
    std::size_t at = 0;
    // Of 45 bytes, this loop takes 32, the next 8 and the last 5.
    for (; at + 32 <= size; at += 32)
        for (int lane = 0; lane < 4; ++lane) lanes[lane] = round(lanes[lane], load(data + at + 8 * lane));
    std::uint64_t h =
        rotateLeft(lanes[0], 1) + rotateLeft(lanes[1], 7) + rotateLeft(lanes[2], 12) + rotateLeft(lanes[3], 18) + size;
    for (; at + 8 <= size; at += 8) h = rotateLeft(h ^ round(0, load(data + at)), 27) * prime1 + prime2;
    // Without the cast, bytes above 127 would be sign-extended where char is signed.
    for (; at < size; ++at) h = rotateLeft(h ^ (static_cast<unsigned char>(data[at]) * prime1), 11) * prime2;
    return avalanche(h);
}

bool FileFingerprint::matches(std::size_t index, const char* data, std::size_t size) {
    // Hashed before locking, so that concurrent readings wait only for the comparison.
    const std::uint64_t checksum = blockChecksum(data, size);
    std::lock_guard lock(mutex_);
    if (index < blocks_.size()) return blocks_[index].size == size && blocks_[index].checksum == checksum;
    // Appending only at the end keeps `blocks_` free of gaps; a recorded block is never replaced.
    if (index == blocks_.size()) blocks_.push_back(Block{checksum, size});
    return true;
}

}  // namespace feedbib::io
