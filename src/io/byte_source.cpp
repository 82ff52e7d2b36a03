#include "io/byte_source.hpp"

#include "base/platform_error.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::platform {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw PlatformError("cannot " + what + " " + path + ": " + std::strerror(errno));
}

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

// Reads with a large buffer of its own, so that the parser's small reads
// cost no system call each.
class FileStream final : public ByteStream {
public:
    explicit FileStream(const std::string& path) : path_(path), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_.get() < 0) fail("open", path_);
    }
    std::size_t read(char* buffer, std::size_t size) override {
        if (next_ == filled_) {
            next_ = 0;
            filled_ = 0;
            for (;;) {
                ssize_t n = ::read(fd_.get(), block_.get(), blockSize);
                if (n >= 0) {
                    filled_ = static_cast<std::size_t>(n);
                    break;
                }
                if (errno != EINTR) fail("read", path_);
            }
            if (filled_ == 0) return 0;
        }
        std::size_t n = std::min(size, filled_ - next_);
        std::memcpy(buffer, block_.get() + next_, n);
        next_ += n;
        return n;
    }
    int fd() const { return fd_.get(); }

private:
    static constexpr std::size_t blockSize = 1 << 20;
    std::string path_;
    FileDescriptor fd_;
    std::unique_ptr<char[]> block_ = std::make_unique<char[]>(blockSize);
    std::size_t next_ = 0;
    std::size_t filled_ = 0;
};

class MemoryStream final : public ByteStream {
public:
    explicit MemoryStream(std::shared_ptr<const std::vector<std::string>> chunks) : chunks_(std::move(chunks)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        while (chunk_ < chunks_->size() && next_ == (*chunks_)[chunk_].size()) {
            ++chunk_;
            next_ = 0;
        }
        if (chunk_ == chunks_->size()) return 0;
        const std::string& bytes = (*chunks_)[chunk_];
        std::size_t n = std::min(size, bytes.size() - next_);
        std::memcpy(buffer, bytes.data() + next_, n);
        next_ += n;
        return n;
    }

private:
    std::shared_ptr<const std::vector<std::string>> chunks_;
    std::size_t chunk_ = 0;
    std::size_t next_ = 0;
};

}  // namespace

ByteSource ByteSource::fromFile(const std::string& path) {
    FileStream probe(path);
    struct stat info {};
    if (::fstat(probe.fd(), &info) != 0) fail("examine", path);
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        fail("read", path);
    }
    ByteSource source;
    if (S_ISREG(info.st_mode)) {
        source.path_ = path;
        return source;
    }
    // A pipe or a device can be read only once.
    std::vector<std::string> chunks;
    for (;;) {
        std::string chunk(1 << 20, '\0');
        std::size_t filled = 0;
        while (filled < chunk.size()) {
            std::size_t n = probe.read(chunk.data() + filled, chunk.size() - filled);
            if (n == 0) break;
            filled += n;
        }
        chunk.resize(filled);
        if (filled == 0) break;
        chunks.push_back(std::move(chunk));
    }
    return fromChunks(std::move(chunks));
}

ByteSource ByteSource::fromBytes(std::string bytes) {
    std::vector<std::string> chunks;
    chunks.push_back(std::move(bytes));
    return fromChunks(std::move(chunks));
}

ByteSource ByteSource::fromChunks(std::vector<std::string> chunks) {
    ByteSource source;
    source.chunks_ = std::make_shared<const std::vector<std::string>>(std::move(chunks));
    return source;
}

std::size_t ByteSource::bytesHeld() const {
    std::size_t total = 0;
    if (chunks_)
        for (const std::string& chunk : *chunks_) total += chunk.size();
    return total;
}

std::unique_ptr<ByteStream> ByteSource::open() const {
    if (chunks_) return std::make_unique<MemoryStream>(chunks_);
    return std::make_unique<FileStream>(path_);
}

}  // namespace feedbib::platform
