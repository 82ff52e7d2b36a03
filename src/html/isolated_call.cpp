#include "isolated_call.hpp"

#include "base/system_call.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace feedbib::platform {

namespace {

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::write(fd, data, size); });
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

[[noreturn]] void runChild(int out, const std::function<std::optional<std::string>()>& work) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    std::optional<std::string> result = work();
    // One byte says whether there is a text; the text follows.
    char has = result ? '1' : '0';
    bool ok = writeAll(out, &has, 1) && (!result || writeAll(out, result->data(), result->size()));
    ::_exit(ok ? 0 : 1);
}

}  // namespace

std::optional<std::string> runIsolated(const std::function<std::optional<std::string>()>& work) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return std::nullopt;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        runChild(pipeEnds[1], work);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[65536];
    for (;;) {
        ssize_t n = retryOnInterrupt([&] { return ::read(pipeEnds[0], buffer, sizeof buffer); });
        if (n <= 0) break;
        message.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    retryOnInterrupt([&] { return ::waitpid(child, &status, 0); });
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || message.empty() || message[0] != '1')
        return std::nullopt;
    return message.substr(1);
}

}  // namespace feedbib::platform
