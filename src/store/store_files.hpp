// The folder and the file of a store, made private to their user: the
// folder with mode 0700, the file with mode 0600. Relies on POSIX.
#pragma once

#include "base/result.hpp"

#include <string>

namespace feedbib::store {

// Makes `directory` and its missing parents, each with mode 0700; a folder
// already there keeps its mode. On failure, why ("the folder DIR cannot be
// made: Permission denied", "DIR is not a folder").
Status makePrivateFolder(const std::string& directory);

// Makes the empty file `path` with mode 0600 unless it is there; a
// symbolic link is refused. On failure, why ("it cannot be created:
// Permission denied").
Status makePrivateFile(const std::string& path);

}  // namespace feedbib::store
