// An HTTP server on 127.0.0.1, on a port the system picks, running in a
// thread for as long as the object lives. Tests add their own routes.
#pragma once

#include <httplib.h>

#include <atomic>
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
    // before this returns, so clients may connect at once.
    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server;

private:
    int port_ = 0;
    std::thread thread_;
};
