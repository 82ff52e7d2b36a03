// A file replaced whole or not at all, as a bibliography a user keeps
// must be: what is written goes to a temporary file in the file's own
// folder, which commit() flushes, syncs and renames over the file, so that
// a reader sees the old file or the new one, never a part. The temporary
// file takes the old file's permission bits, access ACL and extended
// attributes (and owner, where the process may give it), or, for a new
// file, those the umask leaves of 0666, as a shell's redirection would. A
// symbolic link is written through: the file it leads to is replaced and
// the link stays a link; but a link that another user planted in a sticky
// folder open to all (as /tmp is) is not followed, as the kernel's
// protected_symlinks rule would not follow it. Whatever goes wrong before
// the rename (a full disk, a failed sync, an exception, any signal whose
// default action ends the process: SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGUSR1, SIGALRM, SIGXFSZ...) leaves the file as it was and removes the
// temporary file; only SIGKILL and a crash (SIGSEGV and the other faults
// of a bug) can leave one behind. Such a signal is then handed on to what
// handled it before (another part of the process that has its say, or in
// the end the default action), so the process still ends by it. Relies on
// POSIX and libacl.
#pragma once

#include "base/result.hpp"
#include "io/output.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace feedbib::io {

class ReplacementFile final : public Output {
public:
    // On success, an empty temporary file ready for the new bytes of the
    // file `path` names. On failure, why, naming it as `path`: "cannot
    // write refs.bib: Permission denied", "cannot write refs.bib: not a
    // regular file", "cannot write /tmp/refs.bib: a symbolic link that
    // another user made in a sticky folder open to all is not followed".
    static Result<std::unique_ptr<ReplacementFile>> create(const std::string& path);

    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~ReplacementFile() override;

    // Writes all the bytes to the temporary file; raises PlatformError
    // ("cannot write refs.bib: No space left on device") when they cannot
    // be written.
    void write(std::string_view bytes) override;

    // On success, the file holds what was written, on disk. On failure
    // (the data or the rename could not be made durable), why, as write
    // words it; the file is as it was and the temporary file is gone.
    Status commit();

    // Removes the temporary file; the file stays as it was.
    void abandon();

private:
    ReplacementFile(std::string shownPath, std::string target, std::string temporary, int fd);

    std::string shownPath_;  // as the user named it
    std::string target_;     // the file replaced, links followed
    std::string temporary_;
    int fd_;
    bool finished_ = false;
};

}  // namespace feedbib::io
