/*
 * Makes bytes readable from their start as often as needed, whether they lie in memory, in a
 * temporary file or in a regular file. A ByteSource only describes where the bytes are, and each
 * open() builds a new stream with its own position. Regular files are opened anew for each reading
 * and checked against a fingerprint shared by the source's copies, while input that reads only
 * once is collected whole when the source is made. Streams may give fewer bytes than asked for,
 * and zero bytes mean the end.
 */
#include "io/byte_source.hpp"

#include "base/system_call.hpp"
#include "io/spooling_collector.hpp"
#include "file_fingerprint.hpp"
#include "spool_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::io {

namespace {

// Builds its text from errno, so it must be called right after the call that failed.
Failure failure(const std::string& what, const std::string& path) {
    return Failure{"cannot " + what + " " + path + ": " + std::strerror(errno)};
}

const std::string fileChanged = "the file changed while it was read";

// Standard input and pipes are read in blocks of this size.
constexpr std::size_t readBlockSize = std::size_t{1} << 18;

// Closes the descriptor once, when its owner goes; copying is deleted because two owners would
// close it twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads a regular file in whole blocks of the fingerprint's size, through
// a buffer of its own, so that the parser's small reads cost no system call
// each; every block is held to the one earlier readings saw before it is
// handed on, and the bytes to the bound.
class FileStream final : public ByteStream {
public:
    // On failure, why the file cannot be opened.
    static Result<std::unique_ptr<FileStream>> open(const std::string& path,
                                                    std::shared_ptr<FileFingerprint> fingerprint = nullptr,
                                                    std::uint64_t maxSize = noSizeBound) {
        int fd = retryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
        if (fd < 0) return failure("open", path);
        return std::unique_ptr<FileStream>(new FileStream(path, fd, std::move(fingerprint), maxSize));
    }

    Result<std::size_t> read(char* buffer, std::size_t size) override {
        if (next_ == filled_) {
            // The last block was already known to be the end, so no further system call is made.
            if (ended_) return std::size_t{0};
            Status filled = fillBlock();
            if (!filled) return Failure{filled.message()};
            if (filled_ == 0) return std::size_t{0};
        }
        // Gives at most what is left of the block, even if more was asked for; the next call fills
        // the next block.
        std::size_t n = std::min(size, filled_ - next_);
        std::memcpy(buffer, block_.get() + next_, n);
        next_ += n;
        return n;
    }
    int fd() const { return fd_.get(); }

private:
    FileStream(const std::string& path, int fd, std::shared_ptr<FileFingerprint> fingerprint, std::uint64_t maxSize)
        : path_(path), fd_(fd), fingerprint_(std::move(fingerprint)), maxSize_(maxSize) {}

    // Reads the next block whole, or up to the end of the file.
    Status fillBlock() {
        next_ = 0;
        filled_ = 0;
        while (filled_ < blockSize) {
            // read() may return less than asked, so the loop goes on until the block is full or
            // the file ends. Blocks thus begin at the same offsets in every reading, which
            // comparing them by number depends on.
            ssize_t n = retryOnInterrupt([&] { return ::read(fd_.get(), block_.get() + filled_, blockSize - filled_); });
            if (n < 0) return failure("read", path_);
            if (n == 0) break;
            filled_ += static_cast<std::size_t>(n);
        }
        // A short block marks the end. A file whose length is an exact multiple of the block size
        // needs one more fill, which finds zero bytes.
        ended_ = filled_ < blockSize;
        if (fingerprint_ && !fingerprint_->matches(blocks_, block_.get(), filled_)) {
            // Emptied so that read() cannot hand on bytes of a block that was refused.
            filled_ = 0;
            return Status::failure(fileChanged);
        }
        ++blocks_;
        read_ += filled_;
        // Catches a file that has grown since its size was examined. Exactly maxSize_ bytes pass;
        // one more fails the reading, and nothing of the block that crossed the bound is handed
        // on.
        if (read_ > maxSize_) {
            filled_ = 0;
            return Status::failure(sizeBoundExceeded(path_, maxSize_));
        }
        return Status::success();
    }

    static constexpr std::size_t blockSize = FileFingerprint::blockSize;
    std::string path_;
    FileDescriptor fd_;
    std::shared_ptr<FileFingerprint> fingerprint_;
    std::uint64_t maxSize_;
    std::unique_ptr<char[]> block_ = std::make_unique<char[]>(blockSize);
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
    std::size_t blocks_ = 0;    // blocks read so far
    std::uint64_t read_ = 0;    // bytes read so far
    bool ended_ = false;        // the last block was read
};

class MemoryStream final : public ByteStream {
public:
    explicit MemoryStream(std::shared_ptr<const void> owner, const std::vector<std::string>& chunks)
        : owner_(std::move(owner)), chunks_(chunks) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override {
        // Steps over finished and empty chunks, so that an empty chunk in the middle is not taken
        // for the end. A read never crosses into the next chunk.
        while (chunk_ < chunks_.size() && next_ == chunks_[chunk_].size()) {
            ++chunk_;
            next_ = 0;
        }
        if (chunk_ == chunks_.size()) return std::size_t{0};
        const std::string& bytes = chunks_[chunk_];
        std::size_t n = std::min(size, bytes.size() - next_);
        std::memcpy(buffer, bytes.data() + next_, n);
        next_ += n;
        return n;
    }

private:
    std::shared_ptr<const void> owner_;  // keeps the chunks
    // A reference into what owner_ keeps alive, so the stream stays valid after the ByteSource
    // that opened it is gone.
    const std::vector<std::string>& chunks_;
    std::size_t chunk_ = 0;
    std::size_t next_ = 0;
};

// Reads a temporary file at an offset of its own, through a block, so that
// the parser's small reads cost no system call each.
class SpoolStream final : public ByteStream {
public:
    explicit SpoolStream(std::shared_ptr<const SpoolFile> file) : file_(std::move(file)) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override {
        if (next_ == filled_) {
            Result<std::size_t> n = file_->readAt(offset_, block_.get(), blockSize);
            if (!n) return n;
            offset_ += *n;
            next_ = 0;
            filled_ = *n;
            if (filled_ == 0) return std::size_t{0};
        }
        std::size_t n = std::min(size, filled_ - next_);
        std::memcpy(buffer, block_.get() + next_, n);
        next_ += n;
        return n;
    }

private:
    static constexpr std::size_t blockSize = 1 << 18;
    std::shared_ptr<const SpoolFile> file_;
    std::unique_ptr<char[]> block_ = std::make_unique<char[]>(blockSize);
    // Kept here and passed to readAt(), so that streams sharing one file each have their own
    // place.
    std::size_t offset_ = 0;
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

// A stream that gives the bytes of another after its first `skip`.
class SkippingStream final : public ByteStream {
public:
    SkippingStream(std::unique_ptr<ByteStream> inner, std::uint64_t skip) : inner_(std::move(inner)), skip_(skip) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override {
        while (skip_ > 0) {
            // The skipped bytes land in the caller's buffer and are overwritten later. With 10 to
            // skip and a buffer of 4, the reads take 4, 4 and 2 bytes before the first real one.
            // An end or a failure on the way is given back at once.
            Result<std::size_t> n = inner_->read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, skip_)));
            if (!n || *n == 0) return n;
            skip_ -= *n;
        }
        return inner_->read(buffer, size);
    }

private:
    std::unique_ptr<ByteStream> inner_;
    std::uint64_t skip_;
};

bool isXmlWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void ChunkCollector::append(const char* data, std::size_t size) {
    size_ += size;
    while (size > 0) {
        if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
            // Each chunk as large as the bytes before it, within bounds.
            std::size_t held = size_ - size;
            chunks_.emplace_back();
            chunks_.back().reserve(std::clamp(held, firstChunkSize, chunkSize));
        }
        std::string& last = chunks_.back();
        // A chunk is filled only to its capacity, so its string never reallocates and bytes
        // already held are not copied again.
        std::size_t n = std::min(size, last.capacity() - last.size());
        last.append(data, n);
        data += n;
        size -= n;
    }
}

std::vector<std::string> ChunkCollector::takeChunks() {
    size_ = 0;
    std::vector<std::string> chunks = std::move(chunks_);
    // A moved-from vector has no promised content, so it is cleared to leave the collector empty
    // and ready for use.
    chunks_.clear();
    return chunks;
}

Result<ByteSource> ByteSource::fromFile(const std::string& path, std::uint64_t maxSize) {
    Result<std::unique_ptr<FileStream>> probe = FileStream::open(path);
    if (!probe) return probe.failure();
    struct stat info {};
    // Examines the opened descriptor and not the path, so the answer concerns the very file that
    // was opened.
    if (::fstat((*probe)->fd(), &info) != 0) return failure("examine", path);
    if (S_ISDIR(info.st_mode)) {
        // Opening a directory for reading succeeds, so the error a read would give is set by hand
        // for failure() to put into words.
        errno = EISDIR;
        return failure("read", path);
    }
    // A pipe or a device reads once.
    if (!S_ISREG(info.st_mode)) return fromDescriptor((*probe)->fd(), path, maxSize);
    // Refuses a file that is too large before any of it is read; the streams check the bound again
    // as they go.
    if (static_cast<std::uint64_t>(info.st_size) > maxSize) return Failure{sizeBoundExceeded(path, maxSize)};
    ByteSource source;
    source.path_ = path;
    source.maxSize_ = maxSize;
    source.fileSize_ = static_cast<std::uint64_t>(info.st_size);
    // Created once per source and shared by its copies, so each stream opened later is compared
    // with what earlier ones saw.
    source.fingerprint_ = std::make_shared<FileFingerprint>();
    return source;
}

// Reads until the end of the input and leaves the descriptor open, as it belongs to the caller.
Result<ByteSource> ByteSource::fromDescriptor(int fd, const std::string& name, std::uint64_t maxSize) {
    SpoolingCollector bytes(name, SpoolingCollector::defaultMemoryLimit, nullptr, maxSize);
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(readBlockSize);
    for (;;) {
        ssize_t n = retryOnInterrupt([&] { return ::read(fd, buffer.get(), readBlockSize); });
        if (n == 0) return bytes.take();
        if (n < 0) return failure("read", name);
        Status kept = bytes.append(buffer.get(), static_cast<std::size_t>(n));
        if (!kept) return Failure{kept.message()};
    }
}

ByteSource ByteSource::fromBytes(std::string bytes) {
    std::vector<std::string> chunks;
    chunks.push_back(std::move(bytes));
    return fromChunks(std::move(chunks));
}

ByteSource ByteSource::fromChunks(std::vector<std::string> chunks, std::shared_ptr<const void> keepAlive) {
    ByteSource source;
    source.chunks_ = std::make_shared<const Chunks>(Chunks{std::move(chunks), std::move(keepAlive)});
    return source;
}

ByteSource ByteSource::fromSpoolFile(std::shared_ptr<const SpoolFile> file) {
    ByteSource source;
    source.file_ = std::move(file);
    return source;
}

Result<std::unique_ptr<ByteStream>> ByteSource::open() const {
    std::unique_ptr<ByteStream> stream;
    if (chunks_) {
        stream = std::make_unique<MemoryStream>(chunks_, chunks_->pieces);
    } else if (file_) {
        stream = std::make_unique<SpoolStream>(file_);
    } else {
        Result<std::unique_ptr<FileStream>> file = FileStream::open(path_, fingerprint_, maxSize_);
        if (!file) return file.failure();
        stream = std::move(*file);
    }
    // The skip is laid over whichever stream was chosen, so none of them needs to know about
    // start_.
    if (start_ > 0) stream = std::make_unique<SkippingStream>(std::move(stream), start_);
    return stream;
}

std::uint64_t ByteSource::size() const {
    std::uint64_t bytes = 0;
    if (chunks_) {
        for (const std::string& piece : chunks_->pieces) bytes += piece.size();
    } else if (file_) {
        bytes = file_->size();
    } else {
        bytes = fileSize_;
    }
    // Gives 0 instead of wrapping round when start_ reaches past the end.
    return bytes > start_ ? bytes - start_ : 0;
}

Result<ByteSource> ByteSource::afterLeadingWhiteSpace() const {
    Result<std::unique_ptr<ByteStream>> stream = open();
    if (!stream) return stream.failure();
    ByteSource skipping = *this;
    char buffer[4096];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        if (!n) return n.failure();
        std::size_t blanks = 0;
        while (blanks < *n && isXmlWhiteSpace(buffer[blanks])) ++blanks;
        // The stream already begins at start_, so the blanks found are added to it. With 5000
        // leading blanks, start_ grows over several reads until a read holds something else. If
        // there is nothing but white space, the result starts at the end and is empty.
        skipping.start_ += blanks;
        if (*n == 0 || blanks < *n) return skipping;
    }
}

}  // namespace feedbib::io
