// An HTTP server on a loopback address (127.0.0.1 unless told another:
// 127.0.0.2, 127.0.0.3 ... are hosts of their own), on a port the system
// picks, running in a thread for as long as the object lives. Tests add
// their own routes.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class TestServer {
public:
    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() {
        server.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Starts listening; call after the routes are set. The socket is bound
    // and the server running before this returns, so clients may connect
    // at once, and a stop() that follows at once is not lost (a server
    // stopped before its loop has started would listen for ever).
    void start(const std::string& address = "127.0.0.1") {
        address_ = address;
        port_ = server.bind_to_any_port(address_);
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (port_ > 0 && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string url(const std::string& path) const {
        return "http://" + address_ + ":" + std::to_string(port_) + path;
    }

    httplib::Server server;

private:
    std::string address_;
    int port_ = 0;
    std::thread thread_;
};
