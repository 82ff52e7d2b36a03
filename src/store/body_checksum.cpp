/*
 * Runs zlib's CRC-32 over the bytes and widens the unsigned result, which is never negative.
 */
#include "body_checksum.hpp"

#include <zlib.h>

namespace feedbib::store {

std::int64_t bodyChecksum(std::string_view bytes) {
    uLong crc = crc32_z(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<std::int64_t>(crc);
}

}  // namespace feedbib::store
