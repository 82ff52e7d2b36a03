// The one libcurl multi loop of this folder, which the feed loader and the
// API client both run their transfers on. It owns a multi handle (HTTP/2
// multiplexing on) and drives it on a thread of its own, the only thread
// that touches it. Each round it asks its policy to start what may start,
// runs the transfers, hands each one libcurl ended back to the policy
// (which may send its handle again, for a redirect it follows itself), lets
// the policy end the transfers past its own time bounds, and then, unless
// a transfer left the multi handle (which may have made room), waits on the
// sockets, on a wake pipe any thread may write to, and until the policy's
// next deadline, a second at most. Which transfers start and when, how
// many at once and to one host, what is asked again after a wait, and how
// long one may take are the policy's alone: the feed loader's per-host
// limits, look-ahead, descriptor count, Retry-After and time bounds
// (io/feed_loader.cpp), the API client's per-pool concurrency, rate limits
// and Retry-After, and the pools asked nothing more (io/api_client.cpp).
// Private to the io folder; relies on libcurl and POSIX.
#pragma once

#include "base/result.hpp"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <set>
#include <thread>

namespace feedbib::io {

class TransferLoop {
public:
    using Clock = std::chrono::steady_clock;

    // What the loop asks of its user, always on the loop's thread.
    class Policy {
    public:
        virtual ~Policy() = default;
        // Once, when the multi handle is made, before the first round; may
        // set the connection limits.
        virtual void begin(TransferLoop&) {}
        // At the start of each round: adds the transfers that may start at
        // `now`. Gives when more may start with nothing else happening
        // (a wait the policy asked for), or nothing.
        virtual std::optional<Clock::time_point> startDue(TransferLoop& loop, Clock::time_point now) = 0;
        // libcurl ended the transfer of `handle` with `rc`; the handle is
        // off the multi handle already, and may be added again.
        virtual void ended(TransferLoop& loop, CURL* handle, CURLcode rc) = 0;
        // After the ended transfers of a round: removes the transfers past
        // the policy's time bounds at `now`, and gives when the next one
        // would be, or nothing.
        virtual std::optional<Clock::time_point> endOverdue(TransferLoop&, Clock::time_point) { return std::nullopt; }
        // The loop stopped early on an exception (of libcurl, of the
        // policy), `why`; its handles are still on the multi handle.
        virtual void broke(std::exception_ptr why) = 0;
        // The loop has ended and every handle has left the multi handle:
        // the policy may let them go.
        virtual void released() {}
    };

    // Makes the wake pipe. Raises PlatformError when it cannot be made.
    TransferLoop();
    TransferLoop(const TransferLoop&) = delete;
    TransferLoop& operator=(const TransferLoop&) = delete;
    // Stops the loop, as stop() does.
    ~TransferLoop();

    // Starts the loop's thread, with `policy`, which must outlive it (or
    // see stop()). Raises std::system_error when the thread cannot be made.
    void start(Policy& policy);
    // Tells the loop to end before its next round and waits for it; the
    // policy is not called again. Nothing when the loop never started.
    void stop();
    // Whether stop() was called. Any thread may ask.
    bool stopping() const { return stopping_.load(); }
    // Ends the loop's wait, so that it starts a round now. Any thread may
    // call it.
    void wake();

    // For the policy, on the loop's thread alone:
    // Hands the handle to the multi handle. On failure, libcurl's message.
    Status add(CURL* handle);
    // Takes a handle added and not ended off the multi handle.
    void remove(CURL* handle);
    // The transfers on the multi handle.
    std::size_t running() const { return attached_.size(); }
    // At most `perHost` connections to one host, and at most `idle`
    // connections kept open for later transfers (libcurl's default when
    // not given). Raises PlatformError when libcurl refuses them.
    void limitConnections(long perHost, std::optional<long> idle = std::nullopt);

private:
    void run(Policy& policy);
    void rounds(Policy& policy);
    void drainWakes();

    CURLM* multi_ = nullptr;
    std::set<CURL*> attached_;
    std::atomic<bool> stopping_{false};
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

}  // namespace feedbib::io
