#include "isolated_call.hpp"

#include "base/system_call.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace feedbib::html {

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

// A message on the socket: its length in 8 bytes, then its bytes, sent in
// one piece so that the reader wakes once for it.
bool writeMessage(int fd, std::string_view bytes) {
    std::uint64_t length = bytes.size();
    std::string message(sizeof length, '\0');
    std::memcpy(message.data(), &length, sizeof length);
    message.append(bytes);
    return writeAll(fd, message.data(), message.size());
}

// Waits a short while for the socket to become readable while staying on
// the processor: a call and its reply often follow each other within
// microseconds, and waking a sleeping process on another processor costs
// more than that. Past the budget the caller's read blocks as usual.
void spinUntilReadable(int fd) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(50);
    pollfd p{fd, POLLIN, 0};
    do {
        if (::poll(&p, 1, 0) != 0) return;
        ::sched_yield();
    } while (Clock::now() < end);
}

// The next message. The two ends take turns, one message each, so no read
// can take bytes of a message after this one: the first read asks for the
// length and as much of a short message as has come with it.
std::optional<std::string> readMessage(int fd) {
    constexpr std::size_t headSize = sizeof(std::uint64_t);
    char first[headSize + 4096];
    std::size_t got = 0;
    spinUntilReadable(fd);
    while (got < headSize) {
        ssize_t n = retryOnInterrupt([&] { return ::read(fd, first + got, sizeof first - got); });
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    std::uint64_t length = 0;
    std::memcpy(&length, first, headSize);
    std::size_t early = got - headSize;
    if (early > length) return std::nullopt;
    std::string bytes(length, '\0');
    std::memcpy(bytes.data(), first + headSize, early);
    if (!readAll(fd, bytes.data() + early, bytes.size() - early)) return std::nullopt;
    return bytes;
}

// Closes every descriptor the child was given but the standard ones and its
// own end of the socket, which it moves to `keep`. Another worker's child
// would otherwise hold that worker's end of its socket, so that the child
// of the other worker never read the end of its input when its worker
// closes its end and waits for it to leave.
int closeInheritedDescriptors(int fd) {
    constexpr int keep = STDERR_FILENO + 1;
    if (fd != keep) {
        if (::dup2(fd, keep) < 0) return fd;
        fd = keep;
    }
    if (::close_range(keep + 1, ~0U, 0) != 0) {
        long limit = std::min(::sysconf(_SC_OPEN_MAX), 1L << 16);
        for (int other = keep + 1; other < limit; ++other) ::close(other);
    }
    return fd;
}

// Serves calls until the parent closes its end. A reply is one byte that
// says whether there is a text, then the text.
[[noreturn]] void serve(int fd, const IsolatedWorker::Work& work) {
    fd = closeInheritedDescriptors(fd);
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

}  // namespace feedbib::html
