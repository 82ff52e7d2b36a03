#include "store_files.hpp"

#include "base/system_call.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::store {
namespace {

// Makes one folder with mode 0700, whatever the umask; true when it is
// there, made now or before.
bool makeOneFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits away from 0700; give them back.
        // Should that fail, the folder is only more private than asked.
        (void)chmod(folder.c_str(), 0700);
        return true;
    }
    return errno == EEXIST;
}

// What stands against a file or folder that another user could have
// planted or could change: its owner, and write bits for its group or
// for others. Empty when there is none.
std::string foreignness(const struct stat& status) {
    if (status.st_uid != geteuid()) return "belongs to another user";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "can be written by its group or by other users";
    return {};
}

}  // namespace

Status makePrivateFolder(const std::string& directory) {
    if (directory.empty()) return Status::failure("no folder was given");
    // Each parent in turn, from the root down: "a/b/c" makes "a", "a/b",
    // then "a/b/c".
    for (std::size_t slash = directory.find('/', 1); slash != std::string::npos; slash = directory.find('/', slash + 1)) {
        std::string parent = directory.substr(0, slash);
        if (parent.back() == '/') continue;
        if (!makeOneFolder(parent)) return Status::failure("the folder " + parent + " cannot be made: " + std::strerror(errno));
    }
    if (!makeOneFolder(directory))
        return Status::failure("the folder " + directory + " cannot be made: " + std::strerror(errno));
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0)
        return Status::failure("the folder " + directory + " cannot be read: " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) return Status::failure(directory + " is not a folder");
    if (std::string why = foreignness(status); !why.empty()) return Status::failure("the folder " + directory + " " + why);
    return Status::success();
}

Status makePrivateFile(const std::string& path) {
    int fd = retryOnInterrupt([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600); });
    if (fd < 0) {
        if (errno == EEXIST) return Status::success();
        return Status::failure(std::string("it cannot be created: ") + std::strerror(errno));
    }
    // The umask may have taken bits away from 0600; give them back.
    int changed = fchmod(fd, 0600);
    int error = errno;
    close(fd);
    if (changed != 0) return Status::failure(std::string("it cannot be created: ") + std::strerror(error));
    return Status::success();
}

Status checkDatabaseFiles(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        // The database itself is "it" in messages; the others are named.
        const std::string name = suffix[0] == '\0' ? std::string("it") : file;
        struct stat status {};
        if (lstat(file.c_str(), &status) != 0) {
            if (errno == ENOENT && suffix[0] != '\0') continue;
            return Status::failure(name + " cannot be read: " + std::strerror(errno));
        }
        if (S_ISLNK(status.st_mode)) return Status::failure(name + " is a symbolic link");
        if (!S_ISREG(status.st_mode)) return Status::failure(name + " is not a regular file");
        if (std::string why = foreignness(status); !why.empty()) return Status::failure(name + " " + why);
    }
    return Status::success();
}

}  // namespace feedbib::store
