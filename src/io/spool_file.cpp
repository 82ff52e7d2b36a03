/*
 * Keeps bytes in a temporary file without a name, which the kernel frees once its last descriptor
 * is closed. Appending and reading both pass explicit offsets, so the descriptor's own position is
 * never relied on and size_ alone marks where the data ends.
 */
#include "spool_file.hpp"

#include "base/system_call.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace feedbib::io {

namespace {

std::string temporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

}  // namespace

Result<std::shared_ptr<SpoolFile>> SpoolFile::create() {
    const std::string dir = temporaryDirectory();
    int fd = -1;
#ifdef O_TMPFILE
    // With O_TMPFILE, O_EXCL keeps the file from being linked to a name later.
    fd = retryOnInterrupt([&] { return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600); });
    // A file system without unnamed files says so in one of these ways;
    // every other error is the directory's own.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failure{std::strerror(errno)};
#endif
    if (fd < 0) {
        std::string pattern = dir + "/feedbib-XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return Failure{std::strerror(errno)};
        if (::unlink(pattern.c_str()) != 0) {
            // Saved first, since close may overwrite errno.
            int error = errno;
            ::close(fd);
            return Failure{std::strerror(error)};
        }
    }
    return std::shared_ptr<SpoolFile>(new SpoolFile(fd));
}

SpoolFile::~SpoolFile() { ::close(fd_); }

Status SpoolFile::append(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::pwrite(fd_, data, size, static_cast<off_t>(size_)); });
        if (n < 0) return Status::failure(std::strerror(errno));
        // A write that takes nothing would repeat forever, so it is reported as a full disk.
        if (n == 0) return Status::failure(std::strerror(ENOSPC));
        data += n;
        size -= static_cast<std::size_t>(n);
        size_ += static_cast<std::size_t>(n);
    }
    return Status::success();
}

Result<std::size_t> SpoolFile::readAt(std::size_t offset, char* buffer, std::size_t size) const {
    if (offset >= size_) return std::size_t{0};
    // Compared by subtraction, since offset + size could overflow. With 10 bytes held, asking for
    // 5 at offset 8 reads 2.
    if (size > size_ - offset) size = size_ - offset;
    ssize_t n = retryOnInterrupt([&] { return ::pread(fd_, buffer, size, static_cast<off_t>(offset)); });
    if (n < 0) return Failure{std::string("cannot read a temporary file: ") + std::strerror(errno)};
    return static_cast<std::size_t>(n);
}

}  // namespace feedbib::io
