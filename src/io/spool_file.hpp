// An unlinked temporary file that holds spooled bytes: written once, from
// the start, then read by any number of streams, each at its own offset.
// The file goes when the last owner closes it. Relies on POSIX.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <memory>
#include <string>

namespace feedbib::io {

class SpoolFile {
public:
    // On success, an empty file in $TMPDIR (default /tmp) that no name
    // reaches. On failure, the system's words for why ("No such file or
    // directory").
    static Result<std::shared_ptr<SpoolFile>> create();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;
    ~SpoolFile();

    // Writes every byte at the end. On success, they are in the file. On
    // failure, the system's words for why ("No space left on device",
    // "File too large").
    Status append(const char* data, std::size_t size);
    std::size_t size() const { return size_; }
    // On success, the bytes read at `offset` (0 at the end). On failure,
    // why ("cannot read a temporary file: ...").
    Result<std::size_t> readAt(std::size_t offset, char* buffer, std::size_t size) const;

private:
    explicit SpoolFile(int fd) : fd_(fd) {}
    int fd_;
    std::size_t size_ = 0;
};

}  // namespace feedbib::io
