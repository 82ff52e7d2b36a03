// Collecting the bytes of a source that can be read only once (a download,
// a pipe, standard input) so that they can be read again, with little
// memory whatever their size: they stay in memory up to a limit of their
// own and while a budget shared by the collectors of a run allows, and
// past that go to an unlinked temporary file under $TMPDIR (default /tmp),
// which disappears with the last reader. Relies on POSIX (O_TMPFILE where
// the file system has it, mkstemp and unlink where it does not).
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/size_bound.hpp"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace feedbib::io {

// Bytes that the collectors sharing it may hold in memory together, taken
// and given back from any thread.
class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t bytes) : left_(bytes) {}
    // True, and `bytes` fewer left, when that many are left; false, and
    // nothing taken, when they are not.
    bool tryTake(std::size_t bytes);
    void giveBack(std::size_t bytes) { left_.fetch_add(bytes); }
    std::size_t left() const { return left_.load(); }

private:
    std::atomic<std::size_t> left_;
};

class SpoolingCollector {
public:
    static constexpr std::size_t defaultMemoryLimit = std::size_t{4} << 20;

    // `what` names the bytes in messages ("the download", "standard
    // input"). Without a budget, only `memoryLimit` counts. More than
    // `maxSize` bytes in all are a failure.
    explicit SpoolingCollector(std::string what, std::size_t memoryLimit = defaultMemoryLimit,
                               std::shared_ptr<MemoryBudget> budget = nullptr, std::uint64_t maxSize = noSizeBound);
    SpoolingCollector(const SpoolingCollector&) = delete;
    SpoolingCollector& operator=(const SpoolingCollector&) = delete;
    ~SpoolingCollector();

    // On success, the bytes are kept. On failure, why they cannot be
    // ("cannot create a temporary file for the download: ...", "cannot
    // write a temporary file for the download: No space left on device",
    // "the download is larger than 1G (--max-size)"); the collector drops
    // every byte it held, its temporary file included, and keeps that
    // failure, which every later call gives.
    Status append(const char* data, std::size_t size);
    // Bytes appended so far.
    std::uint64_t size() const { return size_; }
    bool isSpooled() const { return file_ != nullptr; }

    // On success, the bytes collected, as a source; the collector is left
    // empty. On failure, why the bytes could not be kept (as for append).
    Result<ByteSource> take();

private:
    Status spool();
    Status flush();
    Status fail(const std::string& what, const std::string& why);
    Status failWith(std::string message);

    std::string what_;
    std::size_t memoryLimit_;
    std::uint64_t maxSize_;
    std::shared_ptr<MemoryBudget> budget_;
    std::size_t budgetTaken_ = 0;
    ChunkCollector memory_;
    std::shared_ptr<SpoolFile> file_;
    std::unique_ptr<char[]> block_;
    std::size_t blockFilled_ = 0;
    std::uint64_t size_ = 0;
    std::string failure_;
};

}  // namespace feedbib::io
