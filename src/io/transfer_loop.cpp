/*
 * Runs a policy's transfers on one background thread: start() launches run(), which makes the
 * multi handle and stays in rounds() until stop() is called or something throws. Both ways out go
 * through the same teardown at the end of run(). attached_ mirrors what is on the multi handle, so
 * add(), remove() and the ending of a transfer must keep the two in step. Other threads reach the
 * loop only through stopping_ and the wake pipe.
 */
#include "transfer_loop.hpp"

#include "curl_setup.hpp"

#include "base/platform_error.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace feedbib::io {

namespace {

// The longest wait of one round, so that what the policy's users change
// (a feed taken, a request queued) is noticed soon even when no socket
// moves and no wake comes.
constexpr std::chrono::milliseconds longestPoll{1000};

void check(CURLMcode rc, const char* what) {
    if (rc != CURLM_OK) throw base::PlatformError(std::string(what) + ": " + curl_multi_strerror(rc));
}

}  // namespace

TransferLoop::TransferLoop() {
    int ends[2];
    // Neither end may block: wake() must return at once on a full pipe, and drainWakes() ends when
    // a read finds the pipe empty.
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        throw base::PlatformError(std::string("cannot make a pipe: ") + std::strerror(errno));
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
}

TransferLoop::~TransferLoop() {
    // The thread polls and reads the pipe, so it must be joined before the ends are closed.
    stop();
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void TransferLoop::start(Policy& policy) {
    thread_ = std::thread([this, &policy] { run(policy); });
}

void TransferLoop::stop() {
    // Set before the wake, so that the round it brings on sees the flag. A second call finds
    // nothing to join.
    stopping_.store(true);
    wake();
    if (thread_.joinable()) thread_.join();
}

void TransferLoop::wake() {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &byte, 1);  // a full pipe wakes the loop as well
}

void TransferLoop::drainWakes() {
    char bytes[64];
    // Wakes that piled up are taken together and cost one round.
    while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
    }
}

Status TransferLoop::add(CURL* handle) {
    const CURLMcode rc = curl_multi_add_handle(multi_, handle);
    if (rc != CURLM_OK) return Status::failure(curl_multi_strerror(rc));
    attached_.insert(handle);
    return Status::success();
}

void TransferLoop::remove(CURL* handle) {
    // A handle that has already ended, or was never added, is left alone.
    if (attached_.erase(handle) != 0) curl_multi_remove_handle(multi_, handle);
}

void TransferLoop::limitConnections(long perHost, std::optional<long> idle) {
    check(curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, perHost), "cannot set up libcurl");
    if (idle) check(curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, *idle), "cannot set up libcurl");
}

void TransferLoop::run(Policy& policy) {
    try {
        initialiseCurl();
        multi_ = curl_multi_init();
        if (multi_ == nullptr) throw base::PlatformError("cannot create a libcurl multi handle");
        check(curl_multi_setopt(multi_, CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX), "cannot set up libcurl");
        policy.begin(*this);
        rounds(policy);
    } catch (...) {
        // Runs on the loop's thread with no handler around it: an exception leaving broke() would
        // end the process.
        policy.broke(std::current_exception());
    }
    // The handles leave the multi handle before either goes.
    for (CURL* handle : attached_) curl_multi_remove_handle(multi_, handle);
    attached_.clear();
    policy.released();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
    multi_ = nullptr;
}

void TransferLoop::rounds(Policy& policy) {
    for (;;) {
        if (stopping_.load()) return;
        std::optional<Clock::time_point> due = policy.startDue(*this, Clock::now());

        int stillRunning = 0;
        check(curl_multi_perform(multi_, &stillRunning), "cannot run the transfers");
        // Counted before the ended ones leave: of 5, one that ends makes 4 and skips the wait,
        // while one the policy adds again keeps it at 5.
        const std::size_t runningBefore = attached_.size();
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* handle = message->easy_handle;
            if (attached_.erase(handle) == 0) continue;
            // Copied first, as the message does not outlive the handle's removal.
            const CURLcode rc = message->data.result;
            curl_multi_remove_handle(multi_, handle);
            policy.ended(*this, handle, rc);
        }

        const Clock::time_point now = Clock::now();
        if (std::optional<Clock::time_point> overdue = policy.endOverdue(*this, now))
            due = due ? std::min(*due, *overdue) : *overdue;
        // What ended made room: the next transfers start at once.
        if (attached_.size() < runningBefore) continue;
        Clock::duration wait = longestPoll;
        if (due) wait = std::min(wait, std::max<Clock::duration>(*due - now, Clock::duration::zero()));
        // Rounded up, so that a deadline 0.4 ms away waits 1 ms rather than spinning on waits of
        // 0; one already past gives 0.
        const int waitMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count());
        curl_waitfd wakeFd{wakeRead_, CURL_WAIT_POLLIN, 0};
        check(curl_multi_poll(multi_, &wakeFd, 1, waitMs, nullptr), "cannot wait for the transfers");
        // Drained before the next round looks at stopping_ and the policy, so a change made before
        // its wake is not missed.
        if (wakeFd.revents != 0) drainWakes();
    }
}

}  // namespace feedbib::io
