// TLS certificates are verified: a server whose certificate no authority
// signed is refused.
#include "feed_test_support.hpp"

#include <httplib.h>

#include <cstdlib>
#include <thread>

namespace {

class Tls : public FeedTest {};

TEST_F(Tls, AServerWithASelfSignedCertificateIsRefused) {
    std::string key = dir + "/key.pem";
    std::string certificate = dir + "/certificate.pem";
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                          "-addext subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + certificate +
                          " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";

    httplib::SSLServer server(certificate.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    bool served = false;
    server.Get("/feed.xml", [&](const httplib::Request&, httplib::Response& res) {
        served = true;
        res.set_content(rss("<item><title>A</title></item>"), "application/rss+xml");
    });
    // Binding first gives the port for the URL before the thread starts to accept.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/feed.xml";
    RunResult r = runFeedbib({url});
    server.stop();
    // The join comes before `served` is read and before the locals that the thread uses by
    // reference go away.
    thread.join();

    std::string expectedStart = errorRecord("Invalid XML document at " + url) +
                                "@article{error,\ntitle = {*** ERROR *** NSXMLDocument returned error SSL certificate problem";
    EXPECT_EQ(r.out.rfind(expectedStart, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("FixMe"), std::string::npos);
    // The client gives up during the handshake, before it sends a request, so the handler must not
    // have run.
    EXPECT_FALSE(served);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
}

}  // namespace
