// Requests to web APIs that answer small documents (the DOI registries'
// JSON), made the way such APIs ask to be used: each request in a pool (one
// API), and for each pool at most a few requests open at once, never more
// started in an interval than the rate limit of its last answer allows
// (X-Rate-Limit-Limit, X-Rate-Limit-Interval), and a 429 or 503 with
// Retry-After waited out before the pool asks again. A pool whose API
// could not be reached or did not answer in time, or asked for a rate
// limit's interval longer than the longest Retry-After waited out, is
// asked nothing more: its requests fail at once. The requests run on
// one thread of the client's own, on one libcurl multi handle, so that
// requests to one host share their connections; the caller is told of
// each answer on that thread. Relies on libcurl and POSIX.
#pragma once

#include "base/result.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace feedbib::io {

struct ApiAnswer {
    long status = 0;   // the HTTP status of the answer
    std::string body;  // decoded; kept for a 2xx status only
};

struct ApiSettings {
    std::string userAgent;                        // sent with every request
    std::size_t largestBody = std::size_t{1} << 20;  // of an answer with a 2xx status, decoded
    long timeoutSeconds = 20;                     // for the whole of one request
    std::size_t openPerPool = 3;                  // requests open at once in one pool
    int retries = 2;                              // after a 429 or 503 with Retry-After
    long longestRetryAfterSeconds = 60;           // a longer wait is not waited out
};

class ApiClient {
public:
    // Gives the outcome of one request. On success, the answer, whatever
    // its status: a 429 or 503 after the retries, or with a Retry-After too
    // long to wait, is given as it is. On failure: "timed out", "cannot
    // connect" (no connection could be made, the name could not be
    // resolved), "answer too large" (a 2xx body past the bound), or
    // libcurl's message; "registry busy" for every request of a pool
    // whose API asked for a rate limit's interval longer than
    // longestRetryAfterSeconds, and the first failure of a pool that
    // could not connect or timed out for every later request of it.
    using Done = std::function<void(Result<ApiAnswer>)>;

    // Starts the client's thread. Raises PlatformError when libcurl or the
    // thread cannot be set up.
    explicit ApiClient(ApiSettings settings);
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;
    // Abandons the requests still open or waiting: their `done` is never
    // called. Waits for a `done` that is running to return.
    ~ApiClient();

    // Queues GET `url` with the Accept header `accept` in `pool`; requests
    // of a pool start in the order they were queued, within its limits.
    // `done` is called once, on the client's thread; it may queue further
    // requests. Raises PlatformError when the client's thread has stopped
    // on an error of its own.
    void get(std::string url, std::string accept, std::string pool, Done done);

    // Starts at most `perSecond` requests of `pool` a second from now on,
    // until an answer's rate limit headers say otherwise: an API that
    // states its limit in its terms of use rather than in its answers.
    void limit(std::string pool, long perSecond);

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace feedbib::io
