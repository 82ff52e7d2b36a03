#include "io/descriptors.hpp"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

namespace feedbib::io {

namespace {

// A limit beyond which counting descriptors one by one would take long;
// no run needs more.
constexpr std::size_t largeLimit = std::size_t{1} << 20;

}  // namespace

void raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) return;
    // An unlimited hard limit may be more than the kernel takes.
    raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, largeLimit);
    if (raised.rlim_cur < limit.rlim_max) ::setrlimit(RLIMIT_NOFILE, &raised);
}

std::size_t openFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return largeLimit;
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur, largeLimit));
}

std::size_t openDescriptorCount() {
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        std::size_t count = 0;
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        ::closedir(dir);
        return count > 0 ? count - 1 : 0;  // less the one that reads the folder
    }
    std::size_t count = 0;
    const int limit = static_cast<int>(openFileLimit());
    for (int fd = 0; fd < limit; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) ++count;
    return count;
}

}  // namespace feedbib::io
