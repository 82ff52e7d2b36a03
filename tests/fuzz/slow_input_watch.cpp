/*
 * Times the scope that a watch lives in: the constructor notes the clock and the input size, and
 * the destructor compares the elapsed time with a floor plus a share per byte. Going over ends the
 * process through require. The budget is read from the environment when the first watch ends and
 * then kept, so later changes to the variables have no effect.
 */
#include "slow_input_watch.hpp"

#include "record_checks.hpp"

#include <cstdlib>
#include <string>

namespace feedbib::fuzz {

namespace {

// The budget's two terms, read once; 0 per byte when the search is off.
struct Budget {
    double nanosecondsPerByte = 0;
    double floorMilliseconds = 100;
};

const Budget& budget() {
    static const Budget value = [] {
        Budget b;
        if (const char* perByte = std::getenv("FEEDBIB_FUZZ_SLOW_NS_PER_BYTE")) b.nanosecondsPerByte = std::atof(perByte);
        if (const char* floor = std::getenv("FEEDBIB_FUZZ_SLOW_FLOOR_MS")) b.floorMilliseconds = std::atof(floor);
        return b;
    }();
    return value;
}

}  // namespace

SlowInputWatch::SlowInputWatch(std::size_t size) : size_(size), start_(std::chrono::steady_clock::now()) {}

SlowInputWatch::~SlowInputWatch() {
    const Budget& b = budget();
    if (b.nanosecondsPerByte <= 0) return;
    double taken = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    // Dividing by 1e6 turns nanoseconds into milliseconds: at 1000 ns per byte, 50000 bytes add 50
    // ms to the default floor, which allows 150 ms.
    double allowed = b.floorMilliseconds + b.nanosecondsPerByte * static_cast<double>(size_) / 1e6;
    require(taken <= allowed, "slow input: " + std::to_string(taken) + " ms for " + std::to_string(size_) +
                                  " bytes, over a budget of " + std::to_string(allowed) + " ms");
}

}  // namespace feedbib::fuzz
