// The checksum kept beside every body in the store, so that a body that
// the disk or another program damaged is never given as it was kept.
// Relies on zlib.
#pragma once

#include <cstdint>
#include <string_view>

namespace feedbib::store {

// The CRC-32 of the bytes (zlib's), in which any change of up to four
// bytes in a row always shows, and any other change but for one in 2^32.
std::int64_t bodyChecksum(std::string_view bytes);

}  // namespace feedbib::store
