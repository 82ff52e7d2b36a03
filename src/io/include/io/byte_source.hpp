// Where the bytes of a document come from, so that they can be read more
// than once: a regular local file is opened anew for every reading, and
// every reading after the first is held to the bytes the first one saw;
// any other source (a pipe, standard input, a download) is collected
// once, in memory while it is small and in an unlinked temporary file
// under $TMPDIR once it is not (see io/spooling_collector.hpp). Every
// source is bounded (see io/size_bound.hpp). Relies on POSIX file
// descriptors.
#pragma once

#include "base/result.hpp"
#include "io/size_bound.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace feedbib::io {

class SpoolFile;
class FileFingerprint;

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
    // every stream, each of which fails with "the file changed while it was
    // read" where its bytes differ from those an earlier stream was given,
    // or when it is past `maxSize`; a pipe or a device is read whole now.
    // On failure, why ("cannot open PATH: No such file or directory",
    // "PATH is larger than 1G (--max-size)").
    static Result<ByteSource> fromFile(const std::string& path, std::uint64_t maxSize = noSizeBound);
    // On success, every byte an open descriptor gives until its end, read
    // now, spooled to a temporary file past a few MiB; `name` stands for it
    // in messages. On failure, why ("cannot read standard input: ...",
    // "cannot write a temporary file for standard input: No space left on
    // device", "standard input is larger than 1G (--max-size)"), and no
    // temporary file is left. The descriptor stays open.
    static Result<ByteSource> fromDescriptor(int fd, const std::string& name, std::uint64_t maxSize = noSizeBound);
    static ByteSource fromBytes(std::string bytes);
    // Bytes received in pieces, kept as they came so that holding them
    // never needs a second copy. `keepAlive`, when given, lives as long as
    // the bytes do (a share of a memory budget, given back when they go).
    static ByteSource fromChunks(std::vector<std::string> chunks, std::shared_ptr<const void> keepAlive = nullptr);
    // Bytes written to a temporary file, read from it by every stream.
    static ByteSource fromSpoolFile(std::shared_ptr<const SpoolFile> file);

    // On success, a stream from the first byte. On failure, why the source
    // cannot be opened again.
    Result<std::unique_ptr<ByteStream>> open() const;

    // On success, the same bytes but for the blanks, tabs and line breaks
    // they start with; every stream of it begins after them. On failure,
    // why the bytes cannot be read.
    Result<ByteSource> afterLeadingWhiteSpace() const;

    // Whether the bytes are in a temporary file rather than in memory or in
    // a file of their own.
    bool isSpooled() const { return file_ != nullptr; }

    // The number of bytes: those held, or the size of the file when it was
    // opened.
    std::uint64_t size() const;

private:
    struct Chunks {
        std::vector<std::string> pieces;
        std::shared_ptr<const void> keepAlive;
    };
    std::string path_;
    std::uint64_t maxSize_ = noSizeBound;          // for a file read anew
    std::uint64_t fileSize_ = 0;                    // the same
    std::shared_ptr<FileFingerprint> fingerprint_;  // the same
    std::shared_ptr<const Chunks> chunks_;
    std::shared_ptr<const SpoolFile> file_;
    std::uint64_t start_ = 0;  // bytes every stream skips
};

// Collects bytes in chunks of at most 1 MiB, so that holding them never
// needs a second copy, as one growing string would at every reallocation.
// Chunks grow with the bytes held, from 64 KiB, so that a small document
// does not take a whole 1 MiB.
class ChunkCollector {
public:
    static constexpr std::size_t chunkSize = 1 << 20;
    static constexpr std::size_t firstChunkSize = 1 << 16;

    void append(const char* data, std::size_t size);
    std::size_t size() const { return size_; }
    // The bytes collected, as chunks; the collector is left empty.
    std::vector<std::string> takeChunks();
    // The bytes collected; the collector is left empty.
    ByteSource take() { return ByteSource::fromChunks(takeChunks()); }

private:
    std::vector<std::string> chunks_;
    std::size_t size_ = 0;
};

}  // namespace feedbib::io
