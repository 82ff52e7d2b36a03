// The slow-input search of tests/fuzz/run.sh --slow: with
// FEEDBIB_FUZZ_SLOW_NS_PER_BYTE set, an input that takes longer than that
// many nanoseconds per byte, plus FEEDBIB_FUZZ_SLOW_FLOOR_MS (default
// 100), is a finding, so that the fuzzer keeps it and minimises it. A
// search tool, not a test: the replays never set it.
#pragma once

#include <chrono>
#include <cstddef>

namespace feedbib::fuzz {

class SlowInputWatch {
public:
    explicit SlowInputWatch(std::size_t size);
    SlowInputWatch(const SlowInputWatch&) = delete;
    SlowInputWatch& operator=(const SlowInputWatch&) = delete;
    // Aborts with the time taken when it is over the budget.
    ~SlowInputWatch();

private:
    std::size_t size_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace feedbib::fuzz
