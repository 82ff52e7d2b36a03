#include "io/loader.hpp"

#include "base/platform_error.hpp"
#include "base/version.hpp"
#include "text/ascii.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>
#include <unistd.h>

namespace feedbib::platform {

namespace {

// Initialises libcurl once for the process.
struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw PlatformError("cannot initialise libcurl");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

class CurlEasy {
public:
    CurlEasy() : handle_(curl_easy_init()) {
        if (handle_ == nullptr) throw PlatformError("cannot create a libcurl handle");
    }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    ~CurlEasy() { curl_easy_cleanup(handle_); }
    CURL* get() const { return handle_; }

private:
    CURL* handle_;
};

template <typename T>
void setOption(CURL* curl, CURLoption option, T value) {
    CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK) throw PlatformError(std::string("cannot set up the transfer: ") + curl_easy_strerror(rc));
}

// A compressed body may inflate to any size; past this size, a body that
// has grown more than maxInflation times larger than the bytes received
// is refused, so that a small response cannot fill the memory. Bodies that
// were sent as they are, and standard input, are held whatever their size.
constexpr std::size_t inflationCheckedFrom = std::size_t{128} << 20;
constexpr std::size_t maxInflation = 100;
const std::string tooInflated = "the response inflates to more than 100 times its compressed size";

// Gives up on a connection that cannot be made in this time, and on a
// transfer that moves less than a byte a second for a minute.
constexpr long connectTimeoutSeconds = 30;
constexpr long stalledSeconds = 60;

struct Body {
    CURL* curl = nullptr;
    ChunkCollector bytes;
    bool tooInflated = false;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* body = static_cast<Body*>(target);
    const std::size_t n = size * count;
    const std::size_t total = body->bytes.size() + n;
    if (total > inflationCheckedFrom) {
        curl_off_t received = 0;
        curl_easy_getinfo(body->curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (total / maxInflation > static_cast<std::size_t>(std::max<curl_off_t>(received, 1))) {
            body->tooInflated = true;
            return 0;  // ends the transfer with a write error
        }
    }
    body->bytes.append(data, n);
    return n;
}

Result<ByteSource> fetch(const std::string& location) {
    static CurlGlobal global;
    CurlEasy easy;
    CURL* curl = easy.get();
    Body body;
    body.curl = curl;
    char message[CURL_ERROR_SIZE] = {};

    setOption(curl, CURLOPT_URL, location.c_str());
    setOption(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(curl, CURLOPT_MAXREDIRS, 20L);
    setOption(curl, CURLOPT_ACCEPT_ENCODING, "");
    setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    setOption(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(curl, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
    const std::string userAgent = std::string("feedbib/") + version;
    setOption(curl, CURLOPT_USERAGENT, userAgent.c_str());
    setOption(curl, CURLOPT_ERRORBUFFER, message);
    setOption(curl, CURLOPT_WRITEFUNCTION, appendBody);
    setOption(curl, CURLOPT_WRITEDATA, &body);

    CURLcode rc = curl_easy_perform(curl);
    if (body.tooInflated) return Failure{tooInflated};
    if (rc != CURLE_OK) return Failure{message[0] != '\0' ? message : curl_easy_strerror(rc)};

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    bool http = scheme != nullptr && (equalsIgnoringAsciiCase(scheme, "http") || equalsIgnoringAsciiCase(scheme, "https"));
    if (http && status >= 400) return Failure{"the server answered with HTTP status " + std::to_string(status)};
    return body.bytes.take();
}

}  // namespace

Result<ByteSource> loadFeed(const Url& url) {
    if (url.kind() == Url::Kind::StandardInput) return ByteSource::fromDescriptor(STDIN_FILENO, "standard input");
    if (!url.localPath().empty()) return ByteSource::fromFile(url.localPath());
    return fetch(url.location());
}

}  // namespace feedbib::platform
