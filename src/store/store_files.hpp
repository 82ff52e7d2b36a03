// The folder and the file of a store, made private to their user: the
// folder with mode 0700, the file with mode 0600. Relies on POSIX.
#pragma once

#include "base/result.hpp"

#include <string>

namespace feedbib::store {

// Makes `directory` and its missing parents, each with mode 0700; a folder
// already there keeps its mode, but it must belong to the user the process
// runs as and be writable by no one else, as ssh asks of its folder, since
// another user could plant bodies there or read what is asked for. The
// folder may be a symbolic link, and so may any folder above it. On
// failure, why ("the folder DIR cannot be made: Permission denied", "DIR
// is not a folder", "the folder DIR belongs to another user", "the folder
// DIR can be written by its group or by other users").
Status makePrivateFolder(const std::string& directory);

// Makes the empty file `path` with mode 0600 unless something is there
// by that name (which checkDatabaseFiles then judges); a symbolic link is
// never followed. On failure, why ("it cannot be created:
// Permission denied").
Status makePrivateFile(const std::string& path);

// Checks the database file at `path` and those SQLite keeps beside it
// (PATH-wal, PATH-shm, PATH-journal) that are there: each must be a
// regular file, not a symbolic link, that belongs to the user the process
// runs as and that no one else may write. On failure, why ("it is a
// symbolic link", "it belongs to another user", "PATH-wal can be written
// by its group or by other users").
Status checkDatabaseFiles(const std::string& path);

}  // namespace feedbib::store
