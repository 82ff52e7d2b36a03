/*
 * Gives the same kind of stream over files and memory, starting at the first byte on each open. A
 * regular file is remembered by its path and opened anew for each stream; a pipe or device is
 * drained into memory once, and its streams share that buffer while keeping their own positions.
 * Failing system calls end in PlatformError.
 */
#include "platform/byte_source.hpp"

#include "platform/error.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::platform {

namespace {

// Reads errno, so call it straight after the failing call, or after setting errno by hand.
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
        // May give fewer bytes than asked: with 10 in the block and 8 taken, a request for 5
        // returns 2, and the next call refills. A caller that wants a full buffer has to loop.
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
    explicit MemoryStream(std::shared_ptr<const std::string> bytes) : bytes_(std::move(bytes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        // next_ stays at or below the size, so the subtraction cannot wrap, and at the end the
        // result is 0.
        std::size_t n = std::min(size, bytes_->size() - next_);
        std::memcpy(buffer, bytes_->data() + next_, n);
        next_ += n;
        return n;
    }

private:
    std::shared_ptr<const std::string> bytes_;
    std::size_t next_ = 0;
};

}  // namespace

ByteSource ByteSource::fromFile(const std::string& path) {
    FileStream probe(path);
    struct stat info {};
    if (::fstat(probe.fd(), &info) != 0) fail("examine", path);
    if (S_ISDIR(info.st_mode)) {
        // Opening a directory for reading succeeds on POSIX systems and no call has failed here,
        // so errno is set by hand for the message.
        errno = EISDIR;
        fail("read", path);
    }
    ByteSource source;
    if (S_ISREG(info.st_mode)) {
        source.path_ = path;
        return source;
    }
    // A pipe or a device can be read only once.
    std::string bytes;
    char buffer[65536];
    while (std::size_t n = probe.read(buffer, sizeof buffer)) bytes.append(buffer, n);
    return fromBytes(std::move(bytes));
}

ByteSource ByteSource::fromBytes(std::string bytes) {
    ByteSource source;
    source.bytes_ = std::make_shared<const std::string>(std::move(bytes));
    return source;
}

std::unique_ptr<ByteStream> ByteSource::open() const {
    // Tests the pointer, not the content: an empty pipe still has a buffer, and must not fall
    // through to the path, which is unset.
    if (bytes_) return std::make_unique<MemoryStream>(bytes_);
    return std::make_unique<FileStream>(path_);
}

}  // namespace feedbib::platform
