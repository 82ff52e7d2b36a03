// One download through libcurl, its easy handle set up in this one place
// with every option and limit of the loader (see io/feed_loader.hpp): the
// protocols, redirects, compression, TLS verification, time limits, the
// inflation limit, and the body collected into a spooling collector. The
// handle is driven by whoever adds it to a multi handle; finish() turns
// the outcome into the feed's bytes or its message. Relies on libcurl.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/spooling_collector.hpp"

#include <curl/curl.h>

#include <memory>
#include <string>

namespace feedbib::io {

// Initialises libcurl once for the process. Raises PlatformError when it
// cannot be.
void initialiseCurl();

class Transfer {
public:
    // Sets up the handle for `location`; the body goes to memory within
    // `budget` and to a temporary file past it. Raises PlatformError when
    // libcurl cannot be set up.
    Transfer(const std::string& location, std::shared_ptr<MemoryBudget> budget);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    CURL* handle() const { return curl_; }

    // Given the code libcurl ended the transfer with: on success, the
    // body. On failure, what went wrong ("the server answered with HTTP
    // status 404", libcurl's message, the inflation limit, a temporary
    // file that cannot be written).
    Result<ByteSource> finish(CURLcode rc);

private:
    static std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target);

    CURL* curl_;
    SpoolingCollector body_;
    bool tooInflated_ = false;
    bool spoolFailed_ = false;
    char message_[CURL_ERROR_SIZE] = {};
    std::string userAgent_;
};

}  // namespace feedbib::io
