/*
 * Checks the text hash and the set of hashes built on it. One test hashes many near-identical
 * texts and lets an ordered set of (high, low) pairs catch any repeat; the other fills a
 * FingerprintSet and asks for present and absent keys.
 */
#include "record/fingerprints.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace feedbib::record {
namespace {

// Texts that differ by a byte, by their length or by a byte's place have
// different fingerprints; one text always has the same one.
TEST(Fingerprints, TellTextsApart) {
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::size_t texts = 0;
    auto add = [&](const std::string& text) {
        Fingerprint f = fingerprintOf(text);
        EXPECT_EQ(f, fingerprintOf(text));
        // No text, not even the empty one, may hash to the default Fingerprint value.
        EXPECT_FALSE(f == Fingerprint());
        EXPECT_TRUE(seen.insert({f.high, f.low}).second) << "a fingerprint repeats at: " << text;
        ++texts;
    };
    add("");
    // These texts hold zero bytes alone, so only their length can tell them apart.
    for (int length = 1; length <= 24; ++length) add(std::string(static_cast<std::size_t>(length), '\0'));
    for (int i = 0; i < 50000; ++i) add("10.1000/example." + std::to_string(i));
    for (int i = 0; i < 256; ++i) add(std::string(1, static_cast<char>(i)) + "https://example.org/a");
    add("https://example.org/a?b=1");
    add("https://example.org/a?b=2");
    EXPECT_EQ(seen.size(), texts);
}

TEST(FingerprintSet, HoldsWhatWasInsertedThroughGrowth) {
    FingerprintSet set;
    EXPECT_FALSE(set.contains(fingerprintOf("x")));
    for (int i = 0; i < 20000; ++i) EXPECT_TRUE(set.insert(fingerprintOf("key" + std::to_string(i))));
    EXPECT_EQ(set.size(), 20000u);
    for (int i = 0; i < 20000; ++i) {
        EXPECT_TRUE(set.contains(fingerprintOf("key" + std::to_string(i)))) << i;
        EXPECT_FALSE(set.contains(fingerprintOf("other" + std::to_string(i)))) << i;
    }
    // "key7" went in during the first loop, so this insert must return false and leave the size at
    // 20000.
    EXPECT_FALSE(set.insert(fingerprintOf("key7")));
    EXPECT_EQ(set.size(), 20000u);
}

}  // namespace
}  // namespace feedbib::record
