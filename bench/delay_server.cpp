// A local HTTP/1.1 server for the loading benchmarks: listens on COUNT
// loopback addresses, each a host of its own (127.0.0.2, 127.0.0.3 ...,
// at most 253), on a port the system picks, prints them one a line as
// ADDRESS:PORT once all are bound, and answers GET /MS/NAME, after waiting
// MS milliseconds, with the
// file NAME of DIR, streamed in blocks so that a large file costs no
// memory. Connections are kept alive, each served by a thread of its own;
// the listen queue is long, so that many feeds connecting at once wait for
// no SYN to be sent again. Runs until standard input ends.
//
// Usage: feedbib_delay_server DIR COUNT
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Answers the requests of one connection until the client closes it.
void serveConnection(int fd, std::string dir) {
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string pending;
    char buffer[8192];
    for (;;) {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        const std::string request = pending.substr(0, end);
        pending.erase(0, end + 4);
        // "GET /MS/NAME?QUERY HTTP/1.1"
        std::string target = request.substr(0, request.find("\r\n"));
        std::size_t start = target.find(' ') + 1;
        target = target.substr(start, target.find(' ', start) - start);
        target = target.substr(0, target.find('?'));
        std::size_t slash = target.find('/', 1);
        long delay = slash == std::string::npos ? 0 : std::atol(target.substr(1, slash - 1).c_str());
        std::string name = slash == std::string::npos ? "" : target.substr(slash + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));

        std::ifstream file;
        if (!name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos)
            file.open(dir + "/" + name, std::ios::binary);
        if (!file) {
            const char* notFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            if (!sendAll(fd, notFound, std::strlen(notFound))) break;
            continue;
        }
        file.seekg(0, std::ios::end);
        const auto size = static_cast<unsigned long long>(file.tellg());
        file.seekg(0);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                                 std::to_string(size) + "\r\n\r\n";
        if (!sendAll(fd, head.data(), head.size())) break;
        std::vector<char> block(1 << 16);
        bool sent = true;
        while (sent && file.read(block.data(), static_cast<std::streamsize>(block.size())), file.gcount() > 0)
            sent = sendAll(fd, block.data(), static_cast<std::size_t>(file.gcount()));
        if (!sent) break;
    }
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int count = std::stoi(argv[2]);
    if (count < 1 || count > 253) {
        std::fprintf(stderr, "COUNT is from 1 to 253\n");
        return 2;
    }
    std::vector<pollfd> listeners;
    for (int i = 0; i < count; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<unsigned>(i));
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 1024) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("listen");
            return 1;
        }
        std::cout << "127.0.0." << 2 + i << ":" << ntohs(address.sin_port) << "\n";
        listeners.push_back({fd, POLLIN, 0});
    }
    std::cout.flush();
    listeners.push_back({STDIN_FILENO, POLLIN, 0});
    for (;;) {
        if (::poll(listeners.data(), listeners.size(), -1) < 0) continue;
        if (listeners.back().revents != 0) {
            char byte;
            if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
        }
        for (std::size_t i = 0; i + 1 < listeners.size(); ++i) {
            if (listeners[i].revents == 0) continue;
            int client = ::accept4(listeners[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) std::thread(serveConnection, client, dir).detach();
        }
    }
    // The threads of open connections end with the process.
    return 0;
}
