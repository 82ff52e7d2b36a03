/*
 * Follows the symbolic links at a path's last name one hop at a time, so that each is checked
 * before it is read; links among its folders are left to the kernel.
 */
#include "link_target.hpp"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::io {

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/refs.bib" the cut below would give an empty string, not the root.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Whether the link may be followed: not when it stands in a sticky folder
// that anyone may write, unless the runner or the folder's owner made it.
bool mayFollow(const std::string& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == ::geteuid()) return true;
    struct stat folder {};
    // A folder that cannot be examined counts as a refusal.
    if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
    const bool openToAll = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !openToAll || linkStatus.st_uid == folder.st_uid;
}

}  // namespace

Result<std::string> linkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            // A missing file ends the walk successfully, since the caller may be about to create
            // it.
            if (errno == ENOENT) return path;
            return Failure{std::strerror(errno)};
        }
        if (!S_ISLNK(status.st_mode)) return path;
        if (!mayFollow(path, status))
            return Failure{"a symbolic link that another user made in a sticky folder open to all is not followed"};
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return Failure{std::strerror(errno)};
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "../b/x" read at "/a/l" gives
        // "/a/../b/x".
        path = target.front() == '/' ? target : folderOf(path) + "/" + target;
    }
    // Reached after 40 links, so a cycle ends here.
    return Failure{std::strerror(ELOOP)};
}

}  // namespace feedbib::io
