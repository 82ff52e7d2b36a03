/*
 * Writes a line to standard error when a signal stops the run, then lets the signal take its
 * earlier course. The text and the earlier handling of each signal are stored before the handler
 * is installed, because a handler can interrupt the program anywhere, even inside an allocation,
 * and so must not build strings itself.
 */
#include "signal_notice.hpp"

#include "message.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace feedbib {

namespace {

constexpr int noticedSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR};

// The line for each signal, made before any can come: the handler only
// writes it.
struct Notice {
    char text[256];
    std::size_t length = 0;
    struct sigaction previous {};
};
std::array<Notice, NSIG> notices;
std::atomic<pid_t> owner{0};

extern "C" void sayStopped(int signal) {
    const int saved = errno;
    Notice& notice = notices[static_cast<std::size_t>(signal)];
    // A forked child inherits the handler but has another process ID, so it skips the line and
    // still hands the signal on.
    if (::getpid() == owner.load()) {
        for (std::size_t at = 0; at < notice.length;) {
            const ssize_t n = ::write(STDERR_FILENO, notice.text + at, notice.length - at);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) at += static_cast<std::size_t>(n);
        }
    }
    // The signal, blocked while this runs, comes again once it returns,
    // to what handled it before.
    ::sigaction(signal, &notice.previous, nullptr);
    ::raise(signal);
    errno = saved;
}

}  // namespace

void sayWhenStoppedBySignal(bool terminal, bool plain, int columns) {
    owner.store(::getpid());
    std::string clear;
    if (terminal) clear = plain ? "\r" + std::string(static_cast<std::size_t>(std::max(columns - 1, 0)), ' ') + "\r" : "\r\x1b[K";
    sigset_t noticed;
    sigemptyset(&noticed);
    for (int signal : noticedSignals) sigaddset(&noticed, signal);
    for (int signal : noticedSignals) {
        Notice& notice = notices[static_cast<std::size_t>(signal)];
        if (::sigaction(signal, nullptr, &notice.previous) != 0) continue;
        // Under nohup, for one, SIGHUP arrives ignored and must stay so. With SA_SIGINFO set, the
        // handler is in sa_sigaction, so sa_handler is not the field to judge by.
        if (notice.previous.sa_handler == SIG_IGN && (notice.previous.sa_flags & SA_SIGINFO) == 0) continue;
        const char* name = ::sigabbrev_np(signal);
        const char* description = ::sigdescr_np(signal);
        std::string line = clear + messageLine(std::string("stopped by SIG") + (name ? name : "?") + " (" +
                                               (description ? description : "unknown signal") + ")");
        line.resize(std::min(line.size(), sizeof notice.text));
        std::memcpy(notice.text, line.data(), line.size());
        notice.length = line.size();
        struct sigaction action {};
        action.sa_handler = sayStopped;
        // Blocks the other noticed signals while one is handled, so that a second cannot break
        // into the first one's line.
        action.sa_mask = noticed;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace feedbib
