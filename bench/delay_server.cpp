// A local HTTP server for the loading benchmarks: listens on 127.0.0.1 on
// COUNT ports the system picks, prints them one a line once all are bound,
// and answers GET /MS/NAME, after waiting MS milliseconds, with the file
// NAME of DIR, streamed in blocks so that a large file costs no memory.
// Connections are kept alive. Runs until standard input ends.
//
// Usage: feedbib_delay_server DIR COUNT
// Many feeds connect at once; none should wait for a SYN to be sent again.
#define CPPHTTPLIB_LISTEN_BACKLOG 256
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

void serve(httplib::Server& server, const std::string& dir) {
    server.Get(R"(/(\d+)/([A-Za-z0-9._-]+))", [dir](const httplib::Request& req, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(req.matches[1])));
        auto file = std::make_shared<std::ifstream>(dir + "/" + std::string(req.matches[2]), std::ios::binary);
        if (!*file) {
            res.status = 404;
            return;
        }
        file->seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(file->tellg());
        file->seekg(0);
        res.set_content_provider(size, "application/rss+xml",
                                 [file](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                     char block[1 << 16];
                                     file->read(block, static_cast<std::streamsize>(std::min(length, sizeof block)));
                                     return file->gcount() > 0 &&
                                            sink.write(block, static_cast<std::size_t>(file->gcount()));
                                 });
    });
    server.set_keep_alive_max_count(100000);
    // Headers and body leave at once, not held back for the ACK of the
    // previous answer on a kept-alive connection.
    server.set_tcp_nodelay(true);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int count = std::stoi(argv[2]);
    std::vector<std::unique_ptr<httplib::Server>> servers;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        auto server = std::make_unique<httplib::Server>();
        // The first port takes many feeds at once; the others one each.
        const std::size_t workers = i == 0 ? 64 : 4;
        server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
        serve(*server, dir);
        const int port = server->bind_to_any_port("127.0.0.1");
        if (port < 0) return 1;
        std::cout << port << "\n";
        servers.push_back(std::move(server));
    }
    std::cout.flush();
    for (auto& server : servers) threads.emplace_back([&server] { server->listen_after_bind(); });
    std::string line;
    while (std::getline(std::cin, line)) {}
    for (auto& server : servers) server->stop();
    for (auto& thread : threads) thread.join();
}
