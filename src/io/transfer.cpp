#include "transfer.hpp"

#include "curl_setup.hpp"

#include "base/platform_error.hpp"
#include "base/version.hpp"
#include "text/ascii.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <sys/socket.h>

namespace feedbib::io {

namespace {

template <typename T>
void setOption(CURL* curl, CURLoption option, T value) {
    setCurlOption(curl, option, value, "cannot set up the transfer");
}

// A compressed body may inflate to any size; past this size, a body that
// has grown more than maxInflation times larger than the bytes received
// is refused, so that a small response cannot fill the disk. Bodies that
// were sent as they are, and standard input, are kept whatever their size.
constexpr std::size_t inflationCheckedFrom = std::size_t{128} << 20;
constexpr std::size_t maxInflation = 100;
const std::string tooInflated = "the response inflates to more than 100 times its compressed size";

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Whether the header line starts with the name, in any letter case.
bool startsWithName(std::string_view line, std::string_view name) {
    return line.size() >= name.size() && text::equalsIgnoringAsciiCase(line.substr(0, name.size()), name);
}

}  // namespace

std::optional<std::int64_t> retryAfterSeconds(std::string_view value, std::time_t now) {
    value = trimmed(value);
    if (value.empty()) return std::nullopt;
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t seconds = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error == std::errc::result_out_of_range) return INT64_MAX;
        if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        return seconds;
    }
    const std::string date(value);
    const std::time_t when = curl_getdate(date.c_str(), nullptr);
    if (when == -1) return std::nullopt;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(when) - static_cast<std::int64_t>(now));
}

std::string timeoutMessage(int seconds) {
    return "the transfer made no progress for " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
           " (--timeout)";
}

std::string descriptorsRanOutMessage(int error) {
    return std::string("no file descriptor was left for a connection (ulimit -n): ") + std::strerror(error);
}

std::string maxTimeMessage(int seconds) {
    return "the transfer took longer than " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
           " (--max-time)";
}

Transfer::Transfer(const std::string& location, std::shared_ptr<MemoryBudget> budget, std::uint64_t maxSize,
                   std::atomic<std::uint64_t>* received, std::optional<FeedCache::Kept> kept)
    : curl_(nullptr),
      body_("the download", SpoolingCollector::defaultMemoryLimit, std::move(budget), maxSize),
      received_(received),
      kept_(std::move(kept)) {
    initialiseCurl();
    curl_ = curl_easy_init();
    if (curl_ == nullptr) throw base::PlatformError("cannot create a libcurl handle");
    setOption(curl_, CURLOPT_URL, location.c_str());
    setOption(curl_, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    setOption(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl_, CURLOPT_MAXREDIRS, static_cast<long>(maxRedirects));
    setOption(curl_, CURLOPT_ACCEPT_ENCODING, "");
    setOption(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(curl_, CURLOPT_NOSIGNAL, 1L);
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
    setOption(curl_, CURLOPT_HEADERFUNCTION, takeHeader);
    setOption(curl_, CURLOPT_HEADERDATA, this);
    setOption(curl_, CURLOPT_OPENSOCKETFUNCTION, openSocket);
    setOption(curl_, CURLOPT_OPENSOCKETDATA, this);
    auto oneLine = [](const std::string& value) { return value.find_first_of("\r\n") == std::string::npos; };
    if (kept_ && (!kept_->etag.empty() || !kept_->lastModified.empty()) && oneLine(kept_->etag) &&
        oneLine(kept_->lastModified)) {
        // Validators hold no line break: the store keeps them as a server
        // sent them, one header line each.
        auto add = [this](const std::string& line) {
            curl_slist* grown = curl_slist_append(conditions_, line.c_str());
            if (grown == nullptr) throw base::PlatformError("cannot set up the transfer: out of memory");
            conditions_ = grown;
        };
        if (!kept_->etag.empty()) add("If-None-Match: " + kept_->etag);
        if (!kept_->lastModified.empty()) add("If-Modified-Since: " + kept_->lastModified);
        // The validators belong to the URL the kept body came from, and
        // go to that URL alone: each redirect is followed here, so that
        // every request is sent with them or without them.
        validatedUrl_ = kept_->finalUrl.empty() ? location : kept_->finalUrl;
        followsItself_ = true;
        askAt(location);
    } else {
        kept_.reset();
        setOption(curl_, CURLOPT_FOLLOWLOCATION, 1L);
    }
}

void Transfer::askAt(const std::string& location) {
    setOption(curl_, CURLOPT_URL, location.c_str());
    conditionsSent_ = location == validatedUrl_;
    setOption(curl_, CURLOPT_HTTPHEADER, conditionsSent_ ? conditions_ : nullptr);
}

bool Transfer::followRedirect(CURLcode rc) {
    if (!followsItself_ || rc != CURLE_OK || !redirecting_ || tooInflated_ || spoolFailed_) return false;
    char* next = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr) return false;
    if (redirectsFollowed_ >= maxRedirects) {
        tooManyRedirects_ = true;
        return false;
    }
    ++redirectsFollowed_;
    // As libcurl follows them: to http and https only.
    setOption(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    askAt(next);
    redirecting_ = false;
    return true;
}

Transfer::~Transfer() {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
    if (conditions_ != nullptr) curl_slist_free_all(conditions_);
}

std::size_t Transfer::appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const std::size_t n = size * count;
    // The body of a redirect that is followed is not the feed's.
    if (transfer->redirecting_) {
        transfer->lastProgress_ = Clock::now();
        return n;
    }
    const std::size_t total = transfer->body_.size() + n;
    if (total > inflationCheckedFrom) {
        curl_off_t received = 0;
        curl_easy_getinfo(transfer->curl_, CURLINFO_SIZE_DOWNLOAD_T, &received);
        if (total / maxInflation > static_cast<std::size_t>(std::max<curl_off_t>(received, 1))) {
            transfer->tooInflated_ = true;
            return 0;  // ends the transfer with a write error
        }
    }
    transfer->lastProgress_ = Clock::now();
    if (transfer->received_ != nullptr) transfer->received_->fetch_add(n, std::memory_order_relaxed);
    if (!transfer->body_.append(data, n)) {
        transfer->spoolFailed_ = true;
        return 0;
    }
    return n;
}

curl_socket_t Transfer::openSocket(void* target, curlsocktype, curl_sockaddr* address) {
    auto* transfer = static_cast<Transfer*>(target);
    // As libcurl opens its sockets, but noting why one could not be had,
    // which libcurl only calls a failure to connect.
    curl_socket_t socket = ::socket(address->family, address->socktype, address->protocol);
    if (socket == CURL_SOCKET_BAD) transfer->socketError_ = errno;
    return socket;
}

std::size_t Transfer::takeHeader(char* data, std::size_t size, std::size_t count, void* target) {
    auto* transfer = static_cast<Transfer*>(target);
    const std::size_t n = size * count;
    transfer->lastProgress_ = Clock::now();
    const std::string_view line(data, n);
    // Each answer (a redirect, the final one) starts with its status line.
    if (startsWithName(line, "HTTP/")) {
        transfer->retryAfterHeader_.clear();
        transfer->etag_.clear();
        transfer->lastModified_.clear();
        transfer->redirecting_ = false;
        const std::size_t blank = line.find(' ');
        transfer->answerStatus_ = 0;
        if (blank != std::string_view::npos)
            std::from_chars(line.data() + blank + 1, line.data() + line.size(), transfer->answerStatus_);
    }
    // A redirect that this transfer follows itself: 3xx but 304, with a
    // Location, as libcurl would follow it.
    if (transfer->followsItself_ && startsWithName(line, "Location:") && transfer->answerStatus_ >= 300 &&
        transfer->answerStatus_ < 400 && transfer->answerStatus_ != 304)
        transfer->redirecting_ = true;
    constexpr std::string_view retryAfter = "Retry-After:";
    constexpr std::string_view etag = "ETag:";
    constexpr std::string_view lastModified = "Last-Modified:";
    if (startsWithName(line, retryAfter)) transfer->retryAfterHeader_ = std::string(line.substr(retryAfter.size()));
    if (startsWithName(line, etag)) transfer->etag_ = std::string(trimmed(line.substr(etag.size())));
    if (startsWithName(line, lastModified))
        transfer->lastModified_ = std::string(trimmed(line.substr(lastModified.size())));
    return n;
}

Result<ByteSource> Transfer::finish(CURLcode rc) {
    if (tooInflated_) return Failure{tooInflated};
    if (tooManyRedirects_) return Failure{"Maximum (" + std::to_string(maxRedirects) + ") redirects followed"};
    if (spoolFailed_) return body_.take();  // the collector's own message
    if (rc == CURLE_COULDNT_CONNECT && (socketError_ == EMFILE || socketError_ == ENFILE))
        return Failure{descriptorsRanOutMessage(socketError_)};
    if (rc != CURLE_OK) return Failure{message_[0] != '\0' ? message_ : curl_easy_strerror(rc)};

    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_SCHEME, &scheme);
    bool http =
        scheme != nullptr && (text::equalsIgnoringAsciiCase(scheme, "http") || text::equalsIgnoringAsciiCase(scheme, "https"));
    long httpVersion = 0;
    curl_easy_getinfo(curl_, CURLINFO_HTTP_VERSION, &httpVersion);
    multiplexed_ = http && httpVersion >= CURL_HTTP_VERSION_2_0;
    if (http && (status == 429 || status == 503) && !retryAfterHeader_.empty())
        retryAfter_ = retryAfterSeconds(retryAfterHeader_, std::time(nullptr));
    if (http && status >= 400) return Failure{"the server answered with HTTP status " + std::to_string(status)};
    char* effective = nullptr;
    curl_easy_getinfo(curl_, CURLINFO_EFFECTIVE_URL, &effective);
    if (effective != nullptr) finalUrl_ = effective;
    if (http && status == 304 && kept_ && conditionsSent_) {
        // A validator the 304 does not send again stays as it was.
        notModified_ = true;
        if (etag_.empty()) etag_ = kept_->etag;
        if (lastModified_.empty()) lastModified_ = kept_->lastModified;
        validatorsChanged_ = etag_ != kept_->etag || lastModified_ != kept_->lastModified;
        return ByteSource::fromBytes(std::move(kept_->body));
    }
    freshOverHttp_ = http && status >= 200 && status < 300;
    return body_.take();
}

}  // namespace feedbib::io
