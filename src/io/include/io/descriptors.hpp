// The process's open file descriptors and its limit on them
// (RLIMIT_NOFILE), so that a run can use all the descriptors it may have
// and start no more work than they can hold. Relies on POSIX, and on
// Linux's /proc/self/fd where it is mounted.
#pragma once

#include <cstddef>

namespace feedbib::io {

// Raises the soft limit on open files to the hard one; leaves it as it is
// when that cannot be done.
void raiseOpenFileLimit();

// The soft limit on open files; a large number when there is none.
std::size_t openFileLimit();

// How many descriptors the process has open now.
std::size_t openDescriptorCount();

}  // namespace feedbib::io
