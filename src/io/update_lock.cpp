#include "io/update_lock.hpp"

#include "link_target.hpp"

#include "base/system_call.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace feedbib::io {

namespace {

// How often a run that waits tries the lock again.
constexpr std::chrono::milliseconds retryEvery{20};

// The lock file, opened for writing where the runner may (an flock over
// NFS needs that), else for reading; never through a link, and never a
// FIFO's opening that would block. On failure, errno's reason.
Result<int> openLockFile(const std::string& lockPath) {
    constexpr int flags = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = retryOnInterrupt([&] { return ::open(lockPath.c_str(), O_RDWR | flags, 0666); });
    if (fd < 0 && errno == EACCES) fd = retryOnInterrupt([&] { return ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0 && errno == ELOOP) return Failure{"its lock file " + lockPath + " is a symbolic link"};
    if (fd < 0) return Failure{std::strerror(errno)};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Failure{"its lock file " + lockPath + " is not a regular file"};
    }
    return fd;
}

std::string secondsOf(std::chrono::milliseconds wait) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait).count();
    return std::to_string(seconds) + " s";
}

}  // namespace

Result<std::unique_ptr<UpdateLock>> UpdateLock::acquire(const std::string& path, std::chrono::milliseconds wait) {
    auto failure = [&path](const std::string& why) { return Failure{"cannot write " + path + ": " + why, FailureKind::usage}; };
    Result<std::string> target = linkTarget(path);
    if (!target) return failure(target.message());
    Result<int> fd = openLockFile(folderOf(*target) + "/." + nameOf(*target) + ".feedbib-lock");
    if (!fd) return failure(fd.message());
    std::unique_ptr<UpdateLock> lock(new UpdateLock(*fd));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(*fd, LOCK_EX | LOCK_NB) == 0) return lock;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return failure(std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline)
            return Failure{path + " is being grown by another run (waited " + secondsOf(wait) + " for it, --timeout)", FailureKind::output};
        std::this_thread::sleep_for(retryEvery);
    }
}

UpdateLock::~UpdateLock() { ::close(fd_); }

}  // namespace feedbib::io
