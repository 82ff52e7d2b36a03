#include "io/replacement_file.hpp"

#include "file_attributes.hpp"
#include "link_target.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace feedbib::io {

namespace {

// The temporary files a signal must remove before the process ends: a
// few slots the handler reads, each a path and whether it is in use.
// Slots are filled and emptied by the thread that owns the file; the
// handler only reads and unlinks.
struct Slot {
    std::atomic<bool> used{false};
    char path[PATH_MAX];
};
std::array<Slot, 4> slots;
// Every signal whose default action ends the process, but the faults
// (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS) that only a bug
// raises, where a debugger or a sanitizer wants the process as it stands;
// the real-time signals are added when the handlers are installed.
constexpr int cleanedSignals[] = {SIGHUP,  SIGINT,    SIGQUIT,   SIGABRT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
                                  SIGTERM, SIGSTKFLT, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR};

// The signals cleaned up on: those above and the real-time ones.
sigset_t cleanedSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : cleanedSignals) sigaddset(&set, signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
    return set;
}
// The process whose files they are: a child forked later (to parse in
// isolation) inherits the handler, and must leave them alone.
std::atomic<pid_t> owner{0};
// What handled each signal before (the default action, or another part
// of the process that has its say), to hand the signal on to.
std::array<struct sigaction, NSIG> previous{};

extern "C" void removeTemporaryFiles(int signal) {
    if (::getpid() == owner.load())
        for (Slot& slot : slots)
            if (slot.used.load()) ::unlink(slot.path);
    // The signal, blocked while this runs, comes again once it returns, to
    // what was there before: in the end the process ends as the signal
    // would have ended it.
    ::sigaction(signal, &previous[static_cast<std::size_t>(signal)], nullptr);
    ::raise(signal);
}

void installHandlers() {
    owner.store(::getpid());
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    const sigset_t cleaned = cleanedSignalSet();
    for (int signal = 1; signal < NSIG; ++signal) {
        if (sigismember(&cleaned, signal) != 1) continue;
        struct sigaction& old = previous[static_cast<std::size_t>(signal)];
        if (::sigaction(signal, nullptr, &old) != 0) continue;
        // A signal the process was told to ignore (SIGPIPE, here) stays
        // ignored; one that another part of it handles is handed on to
        // that handler once the files are removed.
        if (old.sa_handler == SIG_IGN && (old.sa_flags & SA_SIGINFO) == 0) continue;
        struct sigaction action {};
        action.sa_handler = removeTemporaryFiles;
        action.sa_mask = cleaned;
        ::sigaction(signal, &action, nullptr);
    }
}

// Puts the path in a free slot; with none free (more files at once than
// a run makes), the file is removed by its owner only.
void registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (Slot& slot : slots) {
        if (slot.used.load()) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.used.store(true);
        return;
    }
}

void unregisterTemporary(const std::string& path) {
    for (Slot& slot : slots)
        if (slot.used.load() && path == slot.path) slot.used.store(false);
}

// The permission bits a new file gets: those the umask leaves of 0666.
// The umask is read from /proc, which leaves it as it is for the other
// threads; setting it to read it back is the fallback.
mode_t newFileMode() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return 0666 & ~static_cast<mode_t>(mask);
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

Result<std::unique_ptr<ReplacementFile>> ReplacementFile::create(const std::string& path) {
    auto failure = [&path](const std::string& why) { return Failure{"cannot write " + path + ": " + why}; };
    Result<std::string> target = linkTarget(path);
    if (!target) return failure(target.message());
    struct stat old {};
    bool exists = ::stat(target->c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return failure(std::strerror(errno));
    if (exists && !S_ISREG(old.st_mode)) return failure("not a regular file");

    installHandlers();
    std::string temporary = folderOf(*target) + "/." + nameOf(*target) + ".feedbib-XXXXXX";
    // No signal comes between the file's making and its registration.
    sigset_t blocked = cleanedSignalSet(), before;
    ::pthread_sigmask(SIG_BLOCK, &blocked, &before);
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    int error = errno;
    if (fd >= 0) registerTemporary(temporary);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) return failure(std::strerror(error));
    if (exists) {
        // The owner can be given only by a process that may; the bits always.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // The new file stays the user's own.
        }
        ::fchmod(fd, old.st_mode & 07777);
        copyAccessAttributes(*target, fd, old.st_mode & 07777);
    } else {
        ::fchmod(fd, newFileMode());
    }
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(path, *target, temporary, fd));
}

ReplacementFile::ReplacementFile(std::string shownPath, std::string target, std::string temporary, int fd)
    : shownPath_(std::move(shownPath)), target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd) {}

ReplacementFile::~ReplacementFile() { abandon(); }

void ReplacementFile::write(std::string_view bytes) {
    if (finished_) throw base::PlatformError("cannot write " + shownPath_ + ": the file is already written");
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::write(fd_, data, left); });
        if (n < 0) throw base::PlatformError("cannot write " + shownPath_ + ": " + std::strerror(errno));
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

Status ReplacementFile::commit() {
    if (finished_) return Status::failure("cannot write " + shownPath_ + ": the file is already written");
    auto failed = [this](int error) {
        abandon();
        return Status::failure("cannot write " + shownPath_ + ": " + std::strerror(error));
    };
    if (::fsync(fd_) != 0) return failed(errno);
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return failed(errno);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return failed(errno);
    finished_ = true;
    unregisterTemporary(temporary_);
    // The rename itself made durable: the folder synced.
    int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return Status::success();
}

void ReplacementFile::abandon() {
    if (finished_) return;
    finished_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    unregisterTemporary(temporary_);
}

}  // namespace feedbib::io
