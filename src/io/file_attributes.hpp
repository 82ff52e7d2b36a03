// What a file's permission bits do not hold, carried over to the file that
// replaces it: its access ACL and its extended attributes. Private to this
// folder; relies on libacl and Linux's extended attribute calls.
#pragma once

#include <string>
#include <sys/types.h>

namespace feedbib::io {

// Gives the open file `to` the access ACL and the extended attributes of
// the file at `from`, whose permission bits `to` already has (`mode`).
// Where the ACL cannot be set, the group's permission bits become those
// the ACL gave the owning group (with an ACL the group bits are its mask,
// which may grant the group more than it had), so that no one gains
// access. An attribute the process may not set (a security label) is
// left out; a file system without ACLs or attributes has none to copy.
void copyAccessAttributes(const std::string& from, int to, mode_t mode);

}  // namespace feedbib::io
