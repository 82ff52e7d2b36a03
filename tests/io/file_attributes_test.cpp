#include "file_attributes.hpp"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::io {
namespace {

namespace fs = std::filesystem;

TEST(FileAttributes, WithoutRoomForTheAclTheGroupKeepsOnlyWhatTheAclGaveIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system without ACLs needs root";
    char name[] = "/tmp/feedbib-attributes-XXXXXX";
    const std::string dir = ::mkdtemp(name);
    struct Remove {
        std::string path;
        ~Remove() { fs::remove_all(path); }
    } remove{dir};
    // The old file, on a file system with ACLs: its owning group may only
    // read, another user may write too, so the group bits (the mask) are rw-.
    const std::string old = dir + "/refs.bib";
    std::ofstream(old) << "old\n";
    acl_t acl = acl_from_text("user::rw-,user:65534:rw-,group::r--,mask::rw-,other::---");
    ASSERT_NE(acl, nullptr);
    const int set = acl_set_file(old.c_str(), ACL_TYPE_ACCESS, acl);
    acl_free(acl);
    if (set != 0) GTEST_SKIP() << "the file system of " << dir << " keeps no ACLs: " << std::strerror(errno);
    struct stat status {};
    ASSERT_EQ(::stat(old.c_str(), &status), 0);
    ASSERT_EQ(status.st_mode & 0777, 0660u);

    // The new one on ramfs, which keeps neither ACLs nor attributes.
    const std::string ramfs = dir + "/ramfs";
    fs::create_directory(ramfs);
    if (::mount("ramfs", ramfs.c_str(), "ramfs", 0, nullptr) != 0) GTEST_SKIP() << "cannot mount a ramfs here";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{ramfs};
    const std::string replacement = ramfs + "/new.bib";
    int fd = ::open(replacement.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, status.st_mode & 07777), 0);
    copyAccessAttributes(old, fd, status.st_mode & 07777);
    struct stat now {};
    ASSERT_EQ(::fstat(fd, &now), 0);
    ::close(fd);
    // r-- for the group, as the ACL had it, not the mask's rw-.
    EXPECT_EQ(now.st_mode & 0777, 0640u);
}

}  // namespace
}  // namespace feedbib::io
