// The file a path for writing leads to, its symbolic links followed as the
// kernel's protected_symlinks rule would follow them, and the names of the
// files kept beside it. Private to this folder; relies on POSIX.
#pragma once

#include "base/result.hpp"

#include <string>

namespace feedbib::io {

// On success, the file the path leads to, its symbolic links followed (the
// path itself when it is no link; a file that is not there yet, perhaps at
// a link's end, is given too). A link in a folder that anyone may write
// and that is sticky (as /tmp is) is followed only when it is the runner's
// own or the folder owner's: one that another user planted there is not.
// On failure, why: "a symbolic link that another user made in a sticky
// folder open to all is not followed", or errno's reason.
Result<std::string> linkTarget(std::string path);

// The folder of a path ("." for a bare name) and its last name.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

}  // namespace feedbib::io
