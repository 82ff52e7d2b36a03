// Where the bytes of a document come from, so that they can be read more
// than once: a regular local file is opened anew for every reading; any
// other source (a pipe, standard input, a download) is held in memory once.
// Relies on POSIX file descriptors.
#pragma once

#include "base/result.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feedbib::platform {

// One reading of the bytes, from the start, in blocks.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // On success, the number of bytes put into `buffer` (at most `size`), 0
    // at the end. On failure, why the bytes cannot be read ("cannot read
    // PATH: ...").
    virtual Result<std::size_t> read(char* buffer, std::size_t size) = 0;
};

class ByteSource {
public:
    // On success, the bytes of a local file: a regular file is read anew by
    // every stream; a pipe or a device is read whole now. On failure, why
    // ("cannot open PATH: No such file or directory").
    static Result<ByteSource> fromFile(const std::string& path);
    // On success, every byte an open descriptor gives until its end, read
    // now; `name` stands for it in messages. On failure, why ("cannot read
    // standard input: ..."). The descriptor stays open.
    static Result<ByteSource> fromDescriptor(int fd, const std::string& name);
    static ByteSource fromBytes(std::string bytes);
    // Bytes received in pieces, kept as they came so that holding them
    // never needs a second copy.
    static ByteSource fromChunks(std::vector<std::string> chunks);

    // On success, a stream from the first byte. On failure, why the source
    // cannot be opened again.
    Result<std::unique_ptr<ByteStream>> open() const;

    // On success, the same bytes but for the blanks, tabs and line breaks
    // they start with; every stream of it begins after them. On failure,
    // why the bytes cannot be read.
    Result<ByteSource> afterLeadingWhiteSpace() const;

private:
    std::string path_;
    std::shared_ptr<const std::vector<std::string>> chunks_;
    std::uint64_t start_ = 0;  // bytes every stream skips
};

// Collects bytes in chunks of about 1 MiB, so that holding them never
// needs a second copy, as one growing string would at every reallocation.
class ChunkCollector {
public:
    static constexpr std::size_t chunkSize = 1 << 20;

    void append(const char* data, std::size_t size);
    std::size_t size() const { return size_; }
    // The bytes collected; the collector is left empty.
    ByteSource take();

private:
    std::vector<std::string> chunks_;
    std::size_t size_ = 0;
};

}  // namespace feedbib::platform
