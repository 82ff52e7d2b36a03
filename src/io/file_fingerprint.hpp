// What the readings of one local file have seen so far, block by block: a
// checksum and a length for each block, so that a later reading can tell,
// before it hands on a block, that the file changed since an earlier
// reading, whatever it holds now. It costs 16 bytes of memory a MiB of the
// file. Relies only on the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace feedbib::io {

class FileFingerprint {
public:
    // Readings go through the file in blocks of this size, from the start;
    // only the last block of a file is shorter (empty when the size is a
    // whole number of blocks).
    static constexpr std::size_t blockSize = std::size_t{1} << 20;

    // True when block `index` of a reading, `size` bytes at `data`, is the
    // block an earlier reading saw there, or when no reading has come so
    // far (it is then kept for the next ones); false when it differs.
    bool matches(std::size_t index, const char* data, std::size_t size);

private:
    struct Block {
        std::uint64_t checksum;
        std::size_t size;
    };
    std::mutex mutex_;
    std::vector<Block> blocks_;
};

// A 64-bit checksum of the bytes, in which any change of a few bytes shows.
std::uint64_t blockChecksum(const char* data, std::size_t size);

}  // namespace feedbib::io
