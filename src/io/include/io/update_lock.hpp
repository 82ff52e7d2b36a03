// The lock that keeps two runs from growing one file at once: an advisory
// lock (flock) on a lock file beside the file, ".NAME.feedbib-lock", held
// from before the file is read until after its replacement is renamed
// over it. The lock file is never renamed or removed, so that every run
// locks the same file: a lock on the grown file itself would be a lock on
// the old file once the replacement is renamed over it, and a run that
// opened the new one would not wait for it. The lock file stays in the
// folder, empty. Relies on POSIX and Linux's flock.
#pragma once

#include "base/result.hpp"

#include <chrono>
#include <memory>
#include <string>

namespace feedbib::io {

class UpdateLock {
public:
    // On success, the lock on the file `path` names (its symbolic links
    // followed, as a replacement file follows them), held until the lock
    // is destroyed; while another process holds it, waits for it at most
    // `wait`. On failure, why, naming the file as `path`: "refs.bib is
    // being grown by another run (waited 30 s for it, --timeout)", "cannot
    // write refs.bib: Permission denied" (the lock file cannot be made: of
    // kind usage, since no run could grow that path).
    static Result<std::unique_ptr<UpdateLock>> acquire(const std::string& path, std::chrono::milliseconds wait);

    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    ~UpdateLock();

private:
    explicit UpdateLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace feedbib::io
