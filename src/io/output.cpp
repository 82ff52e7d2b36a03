/*
 * Writes records straight to a file descriptor and finds the width of the terminal behind it. A
 * failed write is raised as an exception, with a closed pipe kept apart from other errors.
 */
#include "io/output.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace feedbib::io {

void StandardOutput::write(std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // One write(2) per record; a partial write goes on with the rest.
    while (left > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::write(fd_, data, left); });
        if (n < 0) {
            const char* name = fd_ == STDOUT_FILENO ? "standard output" : fd_ == STDERR_FILENO ? "standard error" : "the output";
            std::string why = std::string("cannot write to ") + name + ": " + std::strerror(errno);
            // EPIPE gets this far only when SIGPIPE is ignored, blocked or handled; by default the
            // signal ends the process first.
            if (errno == EPIPE) throw ReaderGone(why);
            throw base::PlatformError(why);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::optional<int> StandardOutput::terminalColumns() const {
    if (::isatty(fd_) != 1) return std::nullopt;
    winsize size{};
    // A terminal may report 0 columns, which counts as unknown.
    if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return static_cast<int>(size.ws_col);
    return 80;
}

}  // namespace feedbib::io
