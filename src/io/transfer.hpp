// One download through libcurl, its easy handle set up in this one place
// with every option and limit of the loader (see io/feed_loader.hpp): the
// protocols, redirects, compression, TLS verification, the inflation limit,
// the size bound, and the body collected into a spooling collector. It
// notes when the server last sent anything, for the loader's timeout, and
// what a 429 or 503 answer asks in its Retry-After. Given a body kept from
// an earlier run, it asks only for a newer one (If-None-Match,
// If-Modified-Since) and takes the kept body on a 304; those validators
// are sent to the URL the kept body came from alone, so such a transfer
// follows its redirects itself, one request at a time. It notes the
// validators of the answer and where its redirects ended. The handle is
// driven by
// whoever adds it to a multi handle; finish() turns the outcome into the
// feed's bytes or its message. Relies on libcurl.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/feed_cache.hpp"
#include "io/spooling_collector.hpp"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::io {

// The seconds a Retry-After value asks to wait, at `now`: a number of
// seconds, or an HTTP date (a date already past asks for none). Nothing
// for a value that is neither.
std::optional<std::int64_t> retryAfterSeconds(std::string_view value, std::time_t now);

// The message of a transfer that made no progress for that many seconds.
std::string timeoutMessage(int seconds);
// The message of a transfer still running after that many seconds.
std::string maxTimeMessage(int seconds);
// The message of a transfer that could not open a socket for the system
// error `error` (EMFILE, ENFILE).
std::string descriptorsRanOutMessage(int error);

class Transfer {
public:
    using Clock = std::chrono::steady_clock;

    // Sets up the handle for `location`; the body goes to memory within
    // `budget` and to a temporary file past it, and may be at most
    // `maxSize` bytes once decoded. Every byte of body received is added
    // to `received`, when given. Raises PlatformError when libcurl cannot
    // be set up.
    // With `kept`, the request is conditional on its validators.
    Transfer(const std::string& location, std::shared_ptr<MemoryBudget> budget, std::uint64_t maxSize,
             std::atomic<std::uint64_t>* received = nullptr, std::optional<FeedCache::Kept> kept = std::nullopt);
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    CURL* handle() const { return curl_; }

    // Given the code libcurl ended one request with: true when it was a
    // redirect that this transfer follows itself (one with kept
    // validators), and the handle is set up for the next request; the
    // caller then takes the handle off its multi handle and adds it again.
    // False when the transfer has ended, for finish() to tell how.
    bool followRedirect(CURLcode rc);

    // When the server last sent a header or body bytes, or when the
    // transfer was made if it has sent nothing yet.
    Clock::time_point lastProgress() const { return lastProgress_; }
    // When the transfer was made; its redirects followed here count from
    // then too.
    Clock::time_point startedAt() const { return startedAt_; }

    // Given the code libcurl ended the transfer with: on success, the
    // body. On failure, what went wrong ("the server answered with HTTP
    // status 404", libcurl's message, the inflation limit, the size bound,
    // a temporary file that cannot be written, "no file descriptor was
    // left for a connection (ulimit -n): Too many open files").
    Result<ByteSource> finish(CURLcode rc);

    // After finish(): for an answer of status 429 or 503 with a
    // Retry-After that can be read, the seconds it asks to wait; nothing
    // otherwise.
    std::optional<std::int64_t> retryAfter() const { return retryAfter_; }
    // After finish(): whether the answer came over HTTP/2 or later, on a
    // connection that takes several transfers at once.
    bool multiplexed() const { return multiplexed_; }
    // After finish(): the body came anew in an HTTP answer of status 2xx,
    // or was the kept one, the server having answered 304 Not Modified.
    bool freshOverHttp() const { return freshOverHttp_; }
    bool notModified() const { return notModified_; }
    // After finish(): a 304 sent validators other than the kept ones.
    bool validatorsChanged() const { return validatorsChanged_; }
    // After finish(): the validators of the last answer (of the kept body
    // for what a 304 does not send again); may be empty.
    const std::string& etag() const { return etag_; }
    const std::string& lastModified() const { return lastModified_; }
    // After finish(): the URL of the last request, where the redirects
    // ended.
    const std::string& finalUrl() const { return finalUrl_; }

private:
    static std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target);
    static std::size_t takeHeader(char* data, std::size_t size, std::size_t count, void* target);
    static curl_socket_t openSocket(void* target, curlsocktype purpose, curl_sockaddr* address);
    // Points the handle at `location`, with the conditions when it is the
    // URL they belong to.
    void askAt(const std::string& location);

    static constexpr int maxRedirects = 20;

    CURL* curl_;
    SpoolingCollector body_;
    std::atomic<std::uint64_t>* received_;
    Clock::time_point startedAt_ = Clock::now();
    Clock::time_point lastProgress_ = startedAt_;
    bool tooInflated_ = false;
    bool spoolFailed_ = false;
    std::optional<FeedCache::Kept> kept_;
    curl_slist* conditions_ = nullptr;  // the request's If-None-Match and If-Modified-Since
    std::string retryAfterHeader_;  // of the last answer
    std::string etag_;              // the same
    std::string lastModified_;      // the same
    bool freshOverHttp_ = false;
    bool notModified_ = false;
    bool validatorsChanged_ = false;
    std::string validatedUrl_;       // where the kept validators may go
    bool followsItself_ = false;     // redirects are followed here, not by libcurl
    bool conditionsSent_ = false;    // the request in flight carries the conditions
    bool redirecting_ = false;       // the answer in flight is a redirect followed here
    int answerStatus_ = 0;           // of the answer in flight, from its status line
    int redirectsFollowed_ = 0;
    bool tooManyRedirects_ = false;
    std::string finalUrl_;
    int socketError_ = 0;  // why the last socket could not be opened; 0 when none failed
    std::optional<std::int64_t> retryAfter_;
    bool multiplexed_ = false;
    char message_[CURL_ERROR_SIZE] = {};
    std::string userAgent_;
};

}  // namespace feedbib::io
