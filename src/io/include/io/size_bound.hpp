// The bound on the bytes one source may give (--max-size), shared by
// every kind of source, and the words its messages use. Relies only on the
// standard library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace feedbib::io {

// No bound at all.
constexpr std::uint64_t noSizeBound = UINT64_MAX;
// The bound a run has unless told otherwise: 1 GiB.
constexpr std::uint64_t defaultSizeBound = std::uint64_t{1} << 30;

// The bound as --max-size takes it: "1G", "512K", "3M" when it is a whole
// number of those units (of 1024), else "1500 bytes".
std::string describeSizeBound(std::uint64_t bytes);

// The message of a source past the bound: "WHAT is larger than 1G
// (--max-size)".
std::string sizeBoundExceeded(std::string_view what, std::uint64_t bound);

}  // namespace feedbib::io
