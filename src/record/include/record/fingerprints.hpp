// Texts kept as fixed-size fingerprints, for the sets of a run that grow
// with every item (the identifiers seen, the keys taken): a fingerprint is
// 128 bits of SipHash-2-4's rounds over the text, so that two different
// texts share one with a chance of about one in 2^128, and a set holds 16
// bytes a text in one flat table instead of the text in a node of its own.
// Relies only on the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace feedbib::record {

struct Fingerprint {
    std::uint64_t high = 0, low = 0;
    bool operator==(const Fingerprint&) const = default;
};

// The text's fingerprint; never the all-zero one.
Fingerprint fingerprintOf(std::string_view text);

// A set of fingerprints, open addressing with linear probing in one table
// whose size is a power of two, at most seven eighths full.
class FingerprintSet {
public:
    // True when the fingerprint was not in the set before.
    bool insert(Fingerprint fingerprint);
    bool contains(Fingerprint fingerprint) const;
    std::size_t size() const { return size_; }

private:
    std::size_t slotOf(Fingerprint fingerprint) const;
    void grow();

    std::vector<Fingerprint> slots_;  // the all-zero fingerprint marks a free slot
    std::size_t size_ = 0;
};

}  // namespace feedbib::record
