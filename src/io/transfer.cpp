#include "transfer.hpp"

#include "base/platform_error.hpp"
#include "base/version.hpp"
#include "text/ascii.hpp"

#include <algorithm>

namespace feedbib::io {

namespace {

// Cleans libcurl up at exit, once it was set up.
struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw base::PlatformError("cannot initialise libcurl");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

template <typename T>
void setOption(CURL* curl, CURLoption option, T value) {
    CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK) throw base::PlatformError(std::string("cannot set up the transfer: ") + curl_easy_strerror(rc));
}

// A compressed body may inflate to any size; past this size, a body that
// has grown more than maxInflation times larger than the bytes received
// is refused, so that a small response cannot fill the disk. Bodies that
// were sent as they are, and standard input, are kept whatever their size.
constexpr std::size_t inflationCheckedFrom = std::size_t{128} << 20;
constexpr std::size_t maxInflation = 100;
const std::string tooInflated = "the response inflates to more than 100 times its compressed size";

// Gives up on a connection that cannot be made in this time, and on a
// transfer that moves less than a byte a second for a minute.
constexpr long connectTimeoutSeconds = 30;
constexpr long stalledSeconds = 60;

}  // namespace

void initialiseCurl() { static CurlGlobal global; }

Transfer::Transfer(const std::string& location, std::shared_ptr<MemoryBudget> budget)
    : curl_(nullptr), body_("the download", SpoolingCollector::defaultMemoryLimit, std::move(budget)) {
    initialiseCurl();
    curl_ = curl_easy_init();
    if (curl_ == nullptr) throw base::PlatformError("cannot create a libcurl handle");
    setOption(curl_, CURLOPT_URL, location.c_str());
    setOption(curl_, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    setOption(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(curl_, CURLOPT_MAXREDIRS, 20L);
    setOption(curl_, CURLOPT_ACCEPT_ENCODING, "");
    setOption(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(curl_, CURLOPT_NOSIGNAL, 1L);
    setOption(curl_, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    setOption(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(curl_, CURLOPT_LOW_SPEED_TIME, stalledSeconds);
    // Feeds from one host share its connections: kept alive between
    // transfers, and multiplexed over HTTP/2 where the server offers it
    // (libcurl offers HTTP/2 over TLS by default). Over TLS a transfer
    // waits for a connection being made to its host, which says in its
    // handshake whether it can be shared, rather than opening one more;
    // plain HTTP is HTTP/1.1, whose connections take one transfer at a time.
    if (text::equalsIgnoringAsciiCase(std::string_view(location).substr(0, 6), "https:"))
        setOption(curl_, CURLOPT_PIPEWAIT, 1L);
    setOption(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
    userAgent_ = std::string("feedbib/") + version;
    setOption(curl_, CURLOPT_USERAGENT, userAgent_.c_str());
    setOption(curl_, CURLOPT_ERRORBUFFER, message_);
    setOption(curl_, CURLOPT_WRITEFUNCTION, appendBody);
    setOption(curl_, CURLOPT_WRITEDATA, this);
}

Transfer::~Transfer() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
}

std::size_t Transfer::appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const std::size_t n = size * count;
    const std::size_t total = transfer->body_.size() + n;
    if (total > inflationCheckedFrom) {
        curl_off_t received = 0;
        curl_easy_getinfo(transfer->curl_, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (total / maxInflation > static_cast<std::size_t>(std::max<curl_off_t>(received, 1))) {
            transfer->tooInflated_ = true;
            return 0;  // ends the transfer with a write error
        }
    }
    if (!transfer->body_.append(data, n)) {
        transfer->spoolFailed_ = true;
        return 0;
    }
    return n;
}

Result<ByteSource> Transfer::finish(CURLcode rc) {
    if (tooInflated_) return Failure{tooInflated};
    if (spoolFailed_) return body_.take();  // the collector's own message
    if (rc != CURLE_OK) return Failure{message_[0] != '\0' ? message_ : curl_easy_strerror(rc)};

    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_SCHEME, &scheme);
    bool http =
        scheme != nullptr && (text::equalsIgnoringAsciiCase(scheme, "http") || text::equalsIgnoringAsciiCase(scheme, "https"));
    if (http && status >= 400) return Failure{"the server answered with HTTP status " + std::to_string(status)};
    return body_.take();
}

}  // namespace feedbib::io
