/*
 * Hashes text to 128 bits with SipHash-2-4 and keeps the results in an open-addressing set. The
 * default Fingerprint marks a free slot, so hashing never returns it. The set holds only
 * fingerprints, not the texts, and equal fingerprints count as the same entry.
 */
#include "record/fingerprints.hpp"

#include <bit>
#include <cstring>

namespace feedbib::record {

namespace {

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    // The word goes into v3 before the two rounds and into v0 after them; changing the order
    // changes every fingerprint.
    void absorb(std::uint64_t word) {
        v3 ^= word;
        round();
        round();
        v0 ^= word;
    }

    std::uint64_t squeeze(std::uint64_t mark) {
        v2 ^= mark;
        for (int i = 0; i < 4; ++i) round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

// A fixed key: the fingerprints need not be secret, only well spread.
constexpr std::uint64_t key0 = 0x0706050403020100ULL;
constexpr std::uint64_t key1 = 0x0F0E0D0C0B0A0908ULL;

// Reads up to 8 bytes, lowest first, so fingerprints are the same on machines of either byte
// order; a count of 0 gives 0.
std::uint64_t littleEndianWord(const unsigned char* bytes, std::size_t count) {
    // A whole word at once where the machine's order is the same.
    if constexpr (std::endian::native == std::endian::little) {
        if (count == 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            return word;
        }
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < count; ++i) word |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return word;
}

}  // namespace

Fingerprint fingerprintOf(std::string_view text) {
    SipState state{key0 ^ 0x736F6D6570736575ULL, key1 ^ 0x646F72616E646F6DULL ^ 0xEE, key0 ^ 0x6C7967656E657261ULL,
                   key1 ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t whole = text.size() / 8 * 8;
    for (std::size_t at = 0; at < whole; at += 8) state.absorb(littleEndianWord(bytes + at, 8));
    // The last word holds the 0 to 7 leftover bytes, with the length modulo 256 in its top byte.
    // For 11 bytes, one whole word is absorbed first, then 3 bytes with 11 on top.
    std::uint64_t last = littleEndianWord(bytes + whole, text.size() - whole) | (static_cast<std::uint64_t>(text.size()) << 56);
    state.absorb(last);
    Fingerprint fingerprint;
    fingerprint.high = state.squeeze(0xEE);
    // The low half continues from the state the high half left, so the two must be taken in this
    // order.
    state.v1 ^= 0xDD;
    fingerprint.low = state.squeeze(0);
    if (fingerprint == Fingerprint()) fingerprint.low = 1;
    return fingerprint;
}

// Linear probing: gives the slot that holds the fingerprint or the free one where it belongs. It
// needs a power-of-two table for the mask and at least one free slot to stop.
std::size_t FingerprintSet::slotOf(Fingerprint fingerprint) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(fingerprint.low) & mask;
    while (!(slots_[at] == Fingerprint()) && !(slots_[at] == fingerprint)) at = (at + 1) & mask;
    return at;
}

void FingerprintSet::grow() {
    std::vector<Fingerprint> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Fingerprint());
    // Slots depend on the table size, so each entry is placed anew; size_ stays the same.
    for (const Fingerprint& fingerprint : old)
        if (!(fingerprint == Fingerprint())) slots_[slotOf(fingerprint)] = fingerprint;
}

bool FingerprintSet::insert(Fingerprint fingerprint) {
    // Keeps at least an eighth of the slots free: 64 slots take 56 entries, and the next insert
    // doubles them first. An empty table grows here too, before slotOf needs a slot.
    if ((size_ + 1) * 8 > slots_.size() * 7) grow();
    std::size_t at = slotOf(fingerprint);
    if (slots_[at] == fingerprint) return false;
    slots_[at] = fingerprint;
    ++size_;
    return true;
}

bool FingerprintSet::contains(Fingerprint fingerprint) const {
    if (slots_.empty()) return false;
    return slots_[slotOf(fingerprint)] == fingerprint;
}

}  // namespace feedbib::record
