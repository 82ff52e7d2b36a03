#include "io/output.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"

#include <cerrno>
#include <cstring>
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
            throw base::PlatformError(std::string("cannot write to ") + name + ": " + std::strerror(errno));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace feedbib::io
