#include "isolated_call.hpp"

#include "base/system_call.hpp"

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace feedbib::platform {

namespace {

// Writes never raise SIGPIPE: a child that died is a failed write.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::send(fd, data, size, MSG_NOSIGNAL); });
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = retryOnInterrupt([&] { return ::read(fd, data, size); });
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A message on the socket: its length in 8 bytes, then its bytes.
bool writeMessage(int fd, std::string_view bytes) {
    std::uint64_t length = bytes.size();
    char head[sizeof length];
    std::memcpy(head, &length, sizeof length);
    return writeAll(fd, head, sizeof head) && writeAll(fd, bytes.data(), bytes.size());
}

std::optional<std::string> readMessage(int fd) {
    char head[sizeof(std::uint64_t)];
    if (!readAll(fd, head, sizeof head)) return std::nullopt;
    std::uint64_t length = 0;
    std::memcpy(&length, head, sizeof length);
    std::string bytes(length, '\0');
    if (!readAll(fd, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

// Serves calls until the parent closes its end. A reply is one byte that
// says whether there is a text, then the text.
[[noreturn]] void serve(int fd, const IsolatedWorker::Work& work) {
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDERR_FILENO);
    while (std::optional<std::string> input = readMessage(fd)) {
        std::optional<std::string> result = work(*input);
        if (!writeMessage(fd, result ? "1" + *result : std::string("0"))) break;
    }
    ::_exit(0);
}

}  // namespace

IsolatedWorker::~IsolatedWorker() { stop(); }

bool IsolatedWorker::start() {
    if (starts_ > maxRestarts) return false;
    ++starts_;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(ends[0]);
        serve(ends[1], work_);
    }
    ::close(ends[1]);
    child_ = child;
    socket_ = ends[0];
    return true;
}

void IsolatedWorker::stop() {
    if (child_ < 0) return;
    ::close(socket_);
    int status = 0;
    retryOnInterrupt([&] { return ::waitpid(child_, &status, 0); });
    child_ = -1;
    socket_ = -1;
}

std::optional<std::string> IsolatedWorker::call(std::string_view input) {
    if (child_ < 0 && !start()) return std::nullopt;
    std::optional<std::string> reply;
    if (writeMessage(socket_, input)) reply = readMessage(socket_);
    if (!reply || reply->empty()) {
        // The child died on this input.
        stop();
        return std::nullopt;
    }
    if ((*reply)[0] != '1') return std::nullopt;
    return reply->substr(1);
}

}  // namespace feedbib::platform
