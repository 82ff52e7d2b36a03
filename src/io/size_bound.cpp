/*
 * Puts size bounds into words for messages, in the largest unit that divides them exactly.
 */
#include "io/size_bound.hpp"

namespace feedbib::io {

std::string describeSizeBound(std::uint64_t bytes) {
    static constexpr struct {
        char suffix;
        int shift;
    } units[] = {{'G', 30}, {'M', 20}, {'K', 10}};
    // Largest unit first, so 3145728 gives "3M" and not "3072K"; 1536 is no whole number of K and
    // gives "1536 bytes".
    for (const auto& unit : units) {
        const std::uint64_t size = std::uint64_t{1} << unit.shift;
        if (bytes >= size && bytes % size == 0) return std::to_string(bytes / size) + unit.suffix;
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string sizeBoundExceeded(std::string_view what, std::uint64_t bound) {
    return std::string(what) + " is larger than " + describeSizeBound(bound) + " (--max-size)";
}

}  // namespace feedbib::io
