#include "file_attributes.hpp"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <memory>
#include <string_view>
#include <vector>

namespace feedbib::io {

namespace {

struct AclDeleter {
    void operator()(void* acl) const { acl_free(acl); }
};
using Acl = std::unique_ptr<std::remove_pointer_t<acl_t>, AclDeleter>;

// The permission bits (rwx, as 07) the ACL gives the file's owning group
// itself, before its mask; 0 when it names none.
mode_t owningGroupBits(acl_t acl) {
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        if (acl_get_tag_type(entry, &tag) != 0 || tag != ACL_GROUP_OBJ) continue;
        acl_permset_t permissions;
        if (acl_get_permset(entry, &permissions) != 0) return 0;
        return (acl_get_perm(permissions, ACL_READ) == 1 ? 04 : 0) | (acl_get_perm(permissions, ACL_WRITE) == 1 ? 02 : 0) |
               (acl_get_perm(permissions, ACL_EXECUTE) == 1 ? 01 : 0);
    }
    return 0;
}

void copyAcl(const std::string& from, int to, mode_t mode) {
    Acl acl(acl_get_file(from.c_str(), ACL_TYPE_ACCESS));
    // No ACL on this file system, or one the permission bits say whole.
    if (!acl || acl_equiv_mode(acl.get(), nullptr) == 0) return;
    if (acl_set_fd(to, acl.get()) == 0) return;
    const mode_t mask = (mode >> 3) & 07;
    ::fchmod(to, (mode & 07707) | ((owningGroupBits(acl.get()) & mask) << 3));
}

// The names of the file's extended attributes; none when it has none or
// the file system keeps none.
std::vector<std::string> attributeNames(const std::string& from) {
    std::vector<std::string> names;
    ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size <= 0) return names;
    std::string list(static_cast<std::size_t>(size), '\0');
    size = ::listxattr(from.c_str(), list.data(), list.size());
    if (size <= 0) return names;
    list.resize(static_cast<std::size_t>(size));
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find('\0', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void copyExtendedAttributes(const std::string& from, int to) {
    for (const std::string& name : attributeNames(from)) {
        // The ACLs are libacl's to copy.
        if (std::string_view(name).starts_with("system.posix_acl_")) continue;
        ssize_t size = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        size = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (size < 0) continue;
        ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0);
    }
}

}  // namespace

void copyAccessAttributes(const std::string& from, int to, mode_t mode) {
    copyExtendedAttributes(from, to);
    copyAcl(from, to, mode);
}

}  // namespace feedbib::io
