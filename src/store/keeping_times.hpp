// How long the store keeps what it holds. Relies only on the standard
// library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace feedbib::store {

constexpr std::int64_t secondsPerDay = 24 * 60 * 60;
// A registry's record of a work, and which registry answered for a prefix.
constexpr std::int64_t foundKeptFor = 30 * secondsPerDay;
// A registry's "not found": DOIs are often registered after the article
// is announced, so this is asked again soon.
constexpr std::int64_t notFoundKeptFor = 1 * secondsPerDay;
// A feed's body, from the last time it was asked for.
constexpr std::int64_t feedKeptFor = 30 * secondsPerDay;
// A kept feed's last use is noted at most once in this time, so that
// reading it seldom needs a write.
constexpr std::int64_t feedUseNotedEvery = 1 * secondsPerDay;
// The largest body kept, of a record or a feed.
constexpr std::size_t largestKeptBody = 64u << 20;

// When a work's record stops being fresh, in seconds since the epoch.
constexpr std::int64_t workExpiry(bool found, std::int64_t fetchedAt) {
    return fetchedAt + (found ? foundKeptFor : notFoundKeptFor);
}

}  // namespace feedbib::store
