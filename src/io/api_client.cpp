#include "io/api_client.hpp"

#include "curl_setup.hpp"
#include "transfer_loop.hpp"

#include "base/platform_error.hpp"
#include "text/ascii.hpp"

#include <curl/curl.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace feedbib::io {

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
void setOption(CURL* curl, CURLoption option, T value) {
    setCurlOption(curl, option, value, "cannot set up a request");
}

// A whole number written alone.
std::optional<long> parseCount(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "50" gives 50, while "50;w=1", " 50" and an empty text
    // give nothing, as does a number too large for long. A minus sign is accepted, so callers test
    // the sign themselves.
    if (error != std::errc() || end == text.data() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "1s", "500ms", "1m", "1h", or bare seconds: the interval of a rate limit.
std::optional<Clock::duration> parseInterval(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || value <= 0 || value > 86400 * 1000L) return std::nullopt;
    // What follows the digits is the unit: "500ms" leaves "ms" and gives 500 milliseconds, and "2"
    // leaves nothing and counts as seconds. An unknown unit such as "1d" gives no interval, like a
    // zero or negative number.
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (unit.empty() || unit == "s") return std::chrono::seconds(value);
    if (unit == "ms") return std::chrono::milliseconds(value);
    if (unit == "m") return std::chrono::minutes(value);
    if (unit == "h") return std::chrono::hours(value);
    return std::nullopt;
}

// Retry-After as seconds from now: a number of seconds, or an HTTP date.
std::optional<long> parseRetryAfter(const std::string& text) {
    // A text that is a number is settled here, so "-5" gives nothing and is never tried as a date.
    if (std::optional<long> seconds = parseCount(text)) return *seconds >= 0 ? seconds : std::nullopt;
    time_t when = curl_getdate(text.c_str(), nullptr);
    if (when < 0) return std::nullopt;
    // An HTTP date is wall-clock time, so it is compared with time() and not with the steady clock
    // used elsewhere. A date already past gives 0, which allows a retry at once.
    time_t now = std::time(nullptr);
    return when > now ? static_cast<long>(when - now) : 0;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Header lines arrive with their line ending, so " 50\r\n" must become "50" before parseCount,
    // which refuses anything besides the number.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return std::string(text);
}

// Moves from the incoming queue to its pool, then into a Call, and back to the pool when it is
// asked again; retriesUsed travels with it, so the count survives each new Call.
struct Request {
    std::string url;
    std::string accept;
    std::string pool;
    ApiClient::Done done;
    int retriesUsed = 0;
};

// One request on the wire: its easy handle, the answer's headers and body.
class Call {
public:
    // Sets the handle up for the request, which the caller then hands over.
    Call(const Request& request, const ApiSettings& settings) : largest_(settings.largestBody) {
        // The destructor does not run when a constructor throws, so each failure below frees by
        // hand what was made before it.
        curl_ = curl_easy_init();
        if (curl_ == nullptr) throw base::PlatformError("cannot create a libcurl handle");
        std::string accept = "Accept: " + request.accept;
        headerList_ = curl_slist_append(nullptr, accept.c_str());
        if (headerList_ == nullptr) {
            curl_easy_cleanup(curl_);
            throw base::PlatformError("cannot set up a request's headers");
        }
        try {
            setOption(curl_, CURLOPT_URL, request.url.c_str());
            setOption(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
            setOption(curl_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            setOption(curl_, CURLOPT_FOLLOWLOCATION, 1L);
            setOption(curl_, CURLOPT_MAXREDIRS, 5L);
            setOption(curl_, CURLOPT_ACCEPT_ENCODING, "");
            setOption(curl_, CURLOPT_SSL_VERIFYPEER, 1L);
            setOption(curl_, CURLOPT_SSL_VERIFYHOST, 2L);
            // Keeps libcurl from using signals for its timeouts, since the transfers run on a
            // thread of a larger program.
            setOption(curl_, CURLOPT_NOSIGNAL, 1L);
            setOption(curl_, CURLOPT_TIMEOUT, settings.timeoutSeconds);
            setOption(curl_, CURLOPT_CONNECTTIMEOUT, std::min(settings.timeoutSeconds, 10L));
            setOption(curl_, CURLOPT_TCP_KEEPALIVE, 1L);
            if (text::equalsIgnoringAsciiCase(std::string_view(request.url).substr(0, 6), "https:"))
                setOption(curl_, CURLOPT_PIPEWAIT, 1L);
            setOption(curl_, CURLOPT_USERAGENT, settings.userAgent.c_str());
            setOption(curl_, CURLOPT_HTTPHEADER, headerList_);
            // libcurl keeps this pointer and the two "this" pointers below, so a Call must stay at
            // one address while its handle lives. That is why copying is deleted and calls are
            // held by unique_ptr.
            setOption(curl_, CURLOPT_ERRORBUFFER, message_);
            setOption(curl_, CURLOPT_WRITEFUNCTION, appendBody);
            setOption(curl_, CURLOPT_WRITEDATA, this);
            setOption(curl_, CURLOPT_HEADERFUNCTION, addHeader);
            setOption(curl_, CURLOPT_HEADERDATA, this);
        } catch (...) {
            curl_easy_cleanup(curl_);
            curl_slist_free_all(headerList_);
            throw;
        }
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() {
        // The handle goes first because it still refers to the header list.
        curl_easy_cleanup(curl_);
        curl_slist_free_all(headerList_);
    }

    CURL* handle() const { return curl_; }
    Request& request() { return request_; }

    long status() const {
        long status = 0;
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }

    // The value of a header of the last response, by its lower-case name.
    std::optional<std::string> header(const std::string& name) const {
        auto found = headers_.find(name);
        if (found == headers_.end()) return std::nullopt;
        return found->second;
    }

    Result<ApiAnswer> outcome(CURLcode rc) {
        if (tooLarge_ || rc == CURLE_FILESIZE_EXCEEDED) return Failure{"answer too large"};
        if (rc == CURLE_OPERATION_TIMEDOUT) return Failure{"timed out"};
        if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY)
            return Failure{"cannot connect", FailureKind::network};
        if (rc != CURLE_OK) return Failure{message_[0] != '\0' ? message_ : curl_easy_strerror(rc)};
        return ApiAnswer{status(), std::move(body_)};
    }

private:
    static bool isSuccess(long status) { return status >= 200 && status < 300; }

    static std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
        auto* call = static_cast<Call*>(target);
        const std::size_t n = size * count;
        if (!isSuccess(call->status())) return n;  // an error's body is not read
        // Tested before appending, so body_ never grows beyond largest_. With a bound of 1000 and
        // 900 bytes held, a piece of 100 is kept and one of 101 ends the transfer.
        if (call->body_.size() + n > call->largest_) {
            call->tooLarge_ = true;
            return 0;  // ends the transfer with a write error
        }
        call->body_.append(data, n);
        return n;
    }

    static std::size_t addHeader(char* data, std::size_t size, std::size_t count, void* target) {
        auto* call = static_cast<Call*>(target);
        const std::size_t n = size * count;
        std::string_view line(data, n);
        // Each response (a redirect's, the final one) starts with its status line.
        if (line.substr(0, 5) == "HTTP/") {
            call->headers_.clear();
            return n;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return n;
        std::string name(line.substr(0, colon));
        for (char& c : name) c = text::asciiLower(c);
        // A header that is repeated keeps its last value. Lower-case names make the lookup in
        // header() independent of how the server writes them.
        call->headers_[name] = trimmed(line.substr(colon + 1));
        return n;
    }

    CURL* curl_ = nullptr;
    curl_slist* headerList_ = nullptr;
    Request request_;
    std::size_t largest_;
    std::string body_;
    bool tooLarge_ = false;
    std::map<std::string, std::string> headers_;
    char message_[CURL_ERROR_SIZE] = {};
};

// What one pool (one API) may do next.
struct Pool {
    std::deque<Request> waiting;
    std::size_t open = 0;
    bool answered = false;  // until the first answer, requests go one at a time
    std::optional<long> limit;
    Clock::duration interval{};
    std::deque<Clock::time_point> starts;  // within the last interval
    Clock::time_point pausedUntil{};
    // Why the API is asked nothing more in this run: it could not be
    // reached, did not answer in time, or asked for a rate too slow.
    std::optional<Failure> down;

    // Whether a request may start now; when it may not but one waits, the
    // time it may, if that depends on time alone.
    bool mayStart(Clock::time_point now, std::size_t openPerPool, std::optional<Clock::time_point>& wake) {
        // No wake time is set here, because these cases end with a new request or a finished call,
        // and both wake the loop by themselves.
        if (waiting.empty() || open >= openPerPool || (!answered && open > 0)) return false;
        if (now < pausedUntil) {
            wake = pausedUntil;
            return false;
        }
        if (limit) {
            while (!starts.empty() && starts.front() + interval <= now) starts.pop_front();
            // A sliding window over the start times. With a limit of 2 per second and starts at
            // 0.0 s and 0.4 s, a request at 0.5 s must wait until 1.0 s, when the first start
            // drops out of the window.
            if (static_cast<long>(starts.size()) >= *limit) {
                wake = starts.front() + interval;
                return false;
            }
        }
        return true;
    }

    void started(Clock::time_point now) {
        ++open;
        // Starts are recorded even while no limit is known, so that a limit learnt later also
        // counts the requests already sent.
        starts.push_back(now);
        // Only the starts within the longest interval seen matter.
        while (starts.size() > 100000) starts.pop_front();
    }
};

}  // namespace

// The API client's policy over the io folder's transfer loop: the pools
// and their limits.
class ApiClient::Engine : private TransferLoop::Policy {
public:
    explicit Engine(ApiSettings settings) : settings_(std::move(settings)) {
        initialiseCurl();
        settings_.openPerPool = std::max<std::size_t>(settings_.openPerPool, 1);
        loop_.start(*this);
    }

    // The loop stops before what it works on goes.
    ~Engine() override { loop_.stop(); }

    void limit(std::string pool, long perSecond) {
        {
            std::lock_guard lock(mutex_);
            limits_[std::move(pool)] = perSecond;
        }
        loop_.wake();
    }

    void get(Request request) {
        std::optional<std::string> broken;
        {
            std::lock_guard lock(mutex_);
            if (broken_)
                broken = *broken_;
            else
                incoming_.push_back(std::move(request));
        }
        if (broken) {
            request.done(Failure{*broken});
            return;
        }
        loop_.wake();
    }

private:
    // Takes what an answer says of its pool's limits; gives true when the
    // request is to be asked again, after the wait the answer asks for.
    bool learn(Pool& pool, Call& call, const Result<ApiAnswer>& outcome, Clock::time_point now) {
        if (!outcome.ok()) return false;
        pool.answered = true;
        std::optional<std::string> limit = call.header("x-rate-limit-limit");
        std::optional<std::string> interval = call.header("x-rate-limit-interval");
        if (limit && interval) {
            std::optional<long> count = parseCount(*limit);
            std::optional<Clock::duration> length = parseInterval(*interval);
            if (count && *count > 0 && length) {
                // An interval longer than the longest wait is a registry
                // too busy to be asked.
                if (*length > std::chrono::seconds(settings_.longestRetryAfterSeconds)) {
                    pool.down = Failure{"registry busy"};
                    return false;
                }
                pool.limit = count;
                pool.interval = *length;
            }
        }
        const long status = outcome->status;
        if (status != 429 && status != 503) return false;
        std::optional<std::string> retryAfter = call.header("retry-after");
        if (!retryAfter) return false;
        std::optional<long> seconds = parseRetryAfter(*retryAfter);
        if (!seconds || *seconds > settings_.longestRetryAfterSeconds) return false;
        if (call.request().retriesUsed >= settings_.retries) return false;
        ++call.request().retriesUsed;
        // The whole pool waits: the API said it is busy, not this request.
        pool.pausedUntil = std::max(pool.pausedUntil, now + std::chrono::seconds(*seconds));
        return true;
    }

    // The rounds of the loop: the limits and requests given since the
    // last are taken, the requests of a pool that is down fail, each pool
    // starts what its limits allow, and the earliest time a pool that
    // waits may start again is the loop's deadline.
    void begin(TransferLoop& loop) override { loop.limitConnections(static_cast<long>(settings_.openPerPool)); }

    std::optional<Clock::time_point> startDue(TransferLoop& loop, Clock::time_point now) override {
        {
            std::lock_guard lock(mutex_);
            for (auto& [name, perSecond] : limits_) {
                Pool& pool = pools_[name];
                if (pool.limit || perSecond <= 0) continue;
                pool.limit = perSecond;
                pool.interval = std::chrono::seconds(1);
            }
            limits_.clear();
            for (Request& request : incoming_) {
                std::string name = request.pool;
                pools_[name].waiting.push_back(std::move(request));
            }
            incoming_.clear();
        }
        for (auto& [name, pool] : pools_)
            if (pool.down && !pool.waiting.empty()) failWaiting(pool);
        std::optional<Clock::time_point> wakeAt;
        for (auto& [name, pool] : pools_) {
            std::optional<Clock::time_point> poolWake;
            while (pool.mayStart(now, settings_.openPerPool, poolWake)) {
                Request request = std::move(pool.waiting.front());
                pool.waiting.pop_front();
                pool.started(now);
                start(loop, std::move(request), pool);
            }
            if (poolWake && (!wakeAt || *poolWake < *wakeAt)) wakeAt = poolWake;
        }
        return wakeAt;
    }

    void ended(TransferLoop&, CURL* handle, CURLcode rc) override {
        auto found = open_.find(handle);
        if (found == open_.end()) return;
        std::unique_ptr<Call> call = std::move(found->second);
        open_.erase(found);
        finish(*call, call->outcome(rc));
    }

    void broke(std::exception_ptr why) override {
        try {
            std::rethrow_exception(why);
        } catch (const std::exception& exception) {
            breakDown(exception.what());
        } catch (...) {
            breakDown("the requests stopped");
        }
    }

    void released() override { open_.clear(); }

    void start(TransferLoop& loop, Request request, Pool& pool) {
        std::unique_ptr<Call> call;
        try {
            call = std::make_unique<Call>(request, settings_);
        } catch (const base::PlatformError& error) {
            --pool.open;
            request.done(Failure{error.what()});
            return;
        }
        call->request() = std::move(request);
        CURL* handle = call->handle();
        const Status added = loop.add(handle);
        if (!added) {
            --pool.open;
            call->request().done(Failure{"cannot start a request: " + added.message()});
            return;
        }
        open_.emplace(handle, std::move(call));
    }

    void finish(Call& call, Result<ApiAnswer> outcome) {
        Pool& pool = pools_[call.request().pool];
        --pool.open;
        if (learn(pool, call, outcome, Clock::now())) {
            pool.waiting.push_front(std::move(call.request()));
            return;
        }
        // An API that cannot be reached, or does not answer in time, is
        // asked nothing more: each request would cost the whole timeout.
        if (!outcome.ok() && (outcome.message() == "cannot connect" || outcome.message() == "timed out"))
            pool.down = outcome.failure();
        if (pool.down) {
            outcome = *pool.down;
            call.request().done(std::move(outcome));
            failWaiting(pool);
            return;
        }
        call.request().done(std::move(outcome));
    }

    // Every request waiting in a pool that is down is given its failure.
    void failWaiting(Pool& pool) {
        std::deque<Request> waiting = std::move(pool.waiting);
        pool.waiting.clear();
        for (Request& request : waiting) request.done(*pool.down);
    }

    // The loop cannot go on: every request still waiting or open is told,
    // and later ones are told at once.
    void breakDown(const std::string& why) {
        std::vector<Request> orphans;
        {
            std::lock_guard lock(mutex_);
            broken_ = why;
            if (loop_.stopping()) return;
            for (Request& request : incoming_) orphans.push_back(std::move(request));
            incoming_.clear();
        }
        for (auto& [name, pool] : pools_)
            for (Request& request : pool.waiting) orphans.push_back(std::move(request));
        for (auto& [handle, call] : open_) orphans.push_back(std::move(call->request()));
        pools_.clear();
        for (Request& request : orphans) {
            try {
                request.done(Failure{why});
            } catch (...) {
            }
        }
    }

    ApiSettings settings_;
    std::mutex mutex_;
    std::vector<Request> incoming_;
    std::map<std::string, long> limits_;  // to be set on their pools
    std::optional<std::string> broken_;
    // The loop's thread alone touches these.
    std::map<CURL*, std::unique_ptr<Call>> open_;
    std::map<std::string, Pool> pools_;
    // Last, so that it stops first.
    TransferLoop loop_;
};

ApiClient::ApiClient(ApiSettings settings) : engine_(std::make_unique<Engine>(std::move(settings))) {}
ApiClient::~ApiClient() = default;

void ApiClient::limit(std::string pool, long perSecond) { engine_->limit(std::move(pool), perSecond); }

void ApiClient::get(std::string url, std::string accept, std::string pool, Done done) {
    engine_->get(Request{std::move(url), std::move(accept), std::move(pool), std::move(done)});
}

}  // namespace feedbib::io
