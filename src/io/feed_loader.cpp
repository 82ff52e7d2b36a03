#include "io/feed_loader.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"
#include "io/descriptors.hpp"
#include "io/spooling_collector.hpp"
#include "text/ascii.hpp"
#include "curl_setup.hpp"
#include "transfer.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace feedbib::io {

namespace {

using Clock = std::chrono::steady_clock;

// What the downloads of one run may hold in memory together, besides the
// limit of each; past it they go to temporary files.
constexpr std::size_t runMemoryBudget = std::size_t{8} << 20;

// Descriptors kept for the rest of the process: the feed being read, the
// child that reads risky markup, a store, the files of --known.
constexpr std::size_t reservedDescriptors = 24;
// Descriptors a running transfer may need besides its connection: a second
// socket while both address families are tried, a pair for the resolver,
// and a temporary file.
constexpr std::size_t descriptorsPerTransfer = 4;

// The longest wait in one round of the loop, so that a feed taken is
// noticed soon even when no socket moves.
constexpr std::chrono::milliseconds longestPoll{1000};

bool needsTransfer(const Url& url) { return url.kind() != Url::Kind::StandardInput && url.localPath().empty(); }

Result<ByteSource> loadLocal(const Url& url, std::uint64_t maxSize) {
    if (url.kind() == Url::Kind::StandardInput)
        return ByteSource::fromDescriptor(STDIN_FILENO, "standard input", maxSize);
    return ByteSource::fromFile(url.localPath(), maxSize);
}

class CurlMulti {
public:
    CurlMulti() : handle_(curl_multi_init()) {
        if (handle_ == nullptr) throw base::PlatformError("cannot create a libcurl multi handle");
    }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    ~CurlMulti() { curl_multi_cleanup(handle_); }
    CURLM* get() const { return handle_; }

private:
    CURLM* handle_;
};

void check(CURLMcode rc, const char* what) {
    if (rc != CURLM_OK) throw base::PlatformError(std::string(what) + ": " + curl_multi_strerror(rc));
}

}  // namespace

class FeedLoader::Engine {
public:
    Engine(std::vector<Url> urls, const LoadSettings& settings)
        : settings_(settings),
          jobs_(static_cast<std::size_t>(std::max(settings.jobs, 1))),
          lookahead_(2 * jobs_),
          budget_(std::make_shared<MemoryBudget>(runMemoryBudget)) {
        bool anyTransfer = false;
        for (Url& url : urls) {
            const bool transfer = needsTransfer(url);
            anyTransfer = anyTransfer || transfer;
            Feed feed;
            feed.url = std::move(url);
            feed.stage = transfer ? Stage::queued : Stage::local;
            feed.local = !transfer;
            feed.retriesLeft = settings_.retries;
            feeds_.push_back(std::move(feed));
        }
        if (!anyTransfer) return;
        int ends[2];
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            throw base::PlatformError(std::string("cannot make a pipe: ") + std::strerror(errno));
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
        thread_ = std::thread([this] { run(); });
    }

    ~Engine() {
        if (thread_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stopping_ = true;
            }
            wake();
            thread_.join();
        }
        if (wakeRead_ >= 0) ::close(wakeRead_);
        if (wakeWrite_ >= 0) ::close(wakeWrite_);
    }

    std::size_t size() const { return feeds_.size(); }

    std::uint64_t bytesLoaded() const { return received_.load(std::memory_order_relaxed); }

    Result<ByteSource> take(std::size_t index) {
        Feed& feed = feeds_.at(index);
        {
            std::lock_guard lock(mutex_);
            if (index < nextToTake_) throw std::logic_error("feeds are taken once each, in order");
            nextToTake_ = index + 1;
            // What the feed taken before left for the cache goes with it.
            beingRead_.reset();
        }
        wake();
        if (feed.local) {
            Result<ByteSource> local = loadLocal(feed.url, settings_.maxSize);
            if (local) received_.fetch_add(local->size(), std::memory_order_relaxed);
            return local;
        }
        Result<ByteSource> result = Failure{};
        {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return feed.result.has_value() || broken_; });
            if (!feed.result) std::rethrow_exception(broken_);
            result = std::move(*feed.result);
            feed.result.reset();
            // What may be kept waits for the caller's reading of the feed.
            beingRead_ = std::move(feed.keeping);
            beingReadIndex_ = index;
            feed.keeping.reset();
            if (feed.holdsDescriptor) {
                feed.holdsDescriptor = false;
                --heldDescriptors_;
            }
        }
        wake();  // a descriptor may have come free
        return result;
    }

    void noteRead(std::size_t index, bool whole) {
        std::optional<Keeping> keeping;
        {
            std::lock_guard lock(mutex_);
            if (!beingRead_ || beingReadIndex_ != index) return;
            keeping = std::move(beingRead_);
            beingRead_.reset();
        }
        const std::string_view url = feeds_[index].url.location();
        if (!whole) {
            // Neither a new body nor a kept one that fails to read is
            // kept; the next run asks for the feed whole.
            settings_.cache->drop(url);
            return;
        }
        // A new body is kept; a kept one only needs new validators.
        if (!keeping->fromCache || keeping->validatorsChanged)
            settings_.cache->keep(url, keeping->finalUrl, keeping->etag, keeping->lastModified, keeping->body);
    }

private:
    enum class Stage {
        local,     // read by the caller; no transfer
        queued,    // not started yet
        running,   // its transfer is on the multi handle
        waiting,   // until retryAt, as the server asked
        finished,  // its result handed over, or dropped
    };

    // What a transfer's answer may leave in the cache once its body has
    // been read whole.
    struct Keeping {
        std::string etag;
        std::string lastModified;
        std::string finalUrl;  // empty: the feed's own URL
        bool fromCache = false;  // the cache's body, given on a 304
        bool validatorsChanged = false;  // the same, with new validators
        ByteSource body;
    };

    struct Feed {
        Url url;
        bool local = false;                        // read by the caller; set before the loop starts
        Stage stage = Stage::queued;               // the loop's alone
        int retriesLeft = 0;                       // the same
        Clock::time_point retryAt;                 // the same
        std::optional<Result<ByteSource>> result;  // set by the loop, under the mutex
        bool holdsDescriptor = false;              // the result is in a temporary file; under the mutex
        std::optional<Keeping> keeping;            // for the cache, with the result; under the mutex
    };

    struct Running {
        std::size_t index;
        std::unique_ptr<Transfer> transfer;
    };

    // Tells the loop that something changed: a feed was taken, or the
    // loader is going.
    void wake() {
        if (wakeWrite_ < 0) return;  // no loop runs: no feed needs a transfer
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &byte, 1);  // a full pipe wakes the loop as well
    }

    void drainWakes() {
        char bytes[64];
        while (::read(wakeRead_, bytes, sizeof bytes) > 0) {
        }
    }

    // The state of the loop, which its thread alone touches.
    struct Loop {
        CURLM* multi;
        std::map<CURL*, Running> running;
        std::map<std::string, std::size_t> runningPerHost;
        std::set<std::string> multiplexingHosts;
        std::size_t available = 0;   // descriptors the transfers may use
        std::size_t maxRunning = 1;  // transfers the descriptors can hold at once
        std::size_t scanFrom = 0;    // no feed before it is queued or waiting
    };

    std::size_t hostLimit(const Loop& loop, const std::string& host) const {
        return loop.multiplexingHosts.count(host) != 0 ? jobs_
                                                       : static_cast<std::size_t>(std::max(settings_.perHost, 1));
    }

    // Whether one more transfer fits in the descriptors: every connection
    // the cache may keep, what each running transfer needs besides, and
    // the temporary files of results not taken yet.
    static bool descriptorsAllowOneMore(const Loop& loop, std::size_t held) {
        const std::size_t after = loop.running.size() + 1;
        return after <= loop.maxRunning && loop.maxRunning + descriptorsPerTransfer * after + held <= loop.available;
    }

    // What the cache kept for an http or https feed, when it may stand for
    // the answer.
    std::optional<FeedCache::Kept> keptFor(const Url& url) const {
        if (settings_.cache == nullptr) return std::nullopt;
        const std::string_view location = url.location();
        const bool web = text::equalsIgnoringAsciiCase(location.substr(0, 5), "http:") ||
                         text::equalsIgnoringAsciiCase(location.substr(0, 6), "https:");
        if (!web) return std::nullopt;
        std::optional<FeedCache::Kept> kept = settings_.cache->find(location);
        if (kept && kept->body.size() > settings_.maxSize) return std::nullopt;
        return kept;
    }

    void start(Loop& loop, std::size_t index) {
        Feed& feed = feeds_[index];
        auto transfer = std::make_unique<Transfer>(feed.url.location(), budget_, settings_.maxSize, &received_,
                                                   keptFor(feed.url));
        CURL* handle = transfer->handle();
        check(curl_multi_add_handle(loop.multi, handle), "cannot start a transfer");
        loop.running.emplace(handle, Running{index, std::move(transfer)});
        ++loop.runningPerHost[feed.url.host()];
        feed.stage = Stage::running;
    }

    // Starts what the limits allow, in the order of the feeds, passing over
    // a feed whose host has all it may have.
    void startTransfers(Loop& loop, std::size_t taken, std::size_t held, Clock::time_point now) {
        // The feed being waited for, or the next one to be.
        const std::size_t first = taken > 0 ? taken - 1 : 0;
        const std::size_t end = std::min(feeds_.size(), taken + lookahead_);
        // Feeds passed over are not loaded.
        loop.scanFrom = std::max(loop.scanFrom, first);
        while (loop.scanFrom < end && feeds_[loop.scanFrom].stage != Stage::queued &&
               feeds_[loop.scanFrom].stage != Stage::waiting)
            ++loop.scanFrom;
        for (std::size_t index = loop.scanFrom; index < end; ++index) {
            Feed& feed = feeds_[index];
            const bool due = feed.stage == Stage::queued || (feed.stage == Stage::waiting && feed.retryAt <= now);
            if (!due) continue;
            if (loop.running.size() >= jobs_) return;
            if (loop.runningPerHost[feed.url.host()] >= hostLimit(loop, feed.url.host())) continue;
            // The feed waited for starts when nothing else runs, whatever
            // the count says, so that the run always moves.
            if (!descriptorsAllowOneMore(loop, held) && !(index == first && loop.running.empty())) return;
            start(loop, index);
        }
    }

    // Hands over the outcome of a transfer that ended, or puts it back in
    // the queue when the server asked for it again later.
    void finish(Loop& loop, CURL* handle, Result<ByteSource> result, const Transfer& transfer, Clock::time_point now) {
        auto found = loop.running.find(handle);
        const std::size_t index = found->second.index;
        Feed& feed = feeds_[index];
        curl_multi_remove_handle(loop.multi, handle);
        if (transfer.multiplexed()) loop.multiplexingHosts.insert(feed.url.host());
        --loop.runningPerHost[feed.url.host()];
        // A new body, or the kept one a 304 gave, goes to the cache or
        // leaves it once the caller has read it (see noteRead).
        std::optional<Keeping> keeping;
        if (result && settings_.cache != nullptr && (transfer.freshOverHttp() || transfer.notModified())) {
            const std::string& finalUrl = transfer.finalUrl();
            keeping = Keeping{transfer.etag(),
                              transfer.lastModified(),
                              finalUrl == feed.url.location() ? std::string() : finalUrl,
                              transfer.notModified(),
                              transfer.validatorsChanged(),
                              *result};
        }
        const std::optional<std::int64_t> retryAfter = result ? std::nullopt : transfer.retryAfter();
        loop.running.erase(found);  // the transfer goes here
        if (retryAfter && *retryAfter <= settings_.longestRetryWait && feed.retriesLeft > 0) {
            --feed.retriesLeft;
            feed.stage = Stage::waiting;
            feed.retryAt = now + std::chrono::seconds(*retryAfter);
            loop.scanFrom = std::min(loop.scanFrom, index);
            return;
        }
        feed.stage = Stage::finished;
        {
            std::lock_guard lock(mutex_);
            if (index + 1 >= nextToTake_) {
                feed.holdsDescriptor = result && result->isSpooled();
                if (feed.holdsDescriptor) ++heldDescriptors_;
                feed.result = std::move(result);
                feed.keeping = std::move(keeping);
            }
        }
        done_.notify_all();
    }

    // Ends the transfers that received nothing for the timeout, and those
    // that ran past the longest time; gives how long the loop may wait
    // before the next one would be due.
    Clock::duration endStalledTransfers(Loop& loop, Clock::time_point now) {
        const auto timeout = std::chrono::seconds(std::max(settings_.timeoutSeconds, 1));
        const auto longest = std::chrono::seconds(std::max(settings_.maxTimeSeconds, 1));
        Clock::duration wait = longestPoll;
        std::vector<std::pair<CURL*, std::string>> stalled;
        for (const auto& [handle, running] : loop.running) {
            const Clock::duration idle = now - running.transfer->lastProgress();
            const Clock::duration taken = now - running.transfer->startedAt();
            // Idleness is told first: a silent transfer is the timeout's.
            if (idle >= timeout)
                stalled.emplace_back(handle, timeoutMessage(settings_.timeoutSeconds));
            else if (taken >= longest)
                stalled.emplace_back(handle, maxTimeMessage(settings_.maxTimeSeconds));
            else
                wait = std::min({wait, timeout - idle, longest - taken});
        }
        for (auto& [handle, message] : stalled) {
            const Transfer& transfer = *loop.running.at(handle).transfer;
            finish(loop, handle, Failure{std::move(message)}, transfer, now);
        }
        return wait;
    }

    // How long until the first feed waiting to be asked again is due.
    Clock::duration untilRetryDue(std::size_t taken, Clock::time_point now, Clock::duration wait) const {
        const std::size_t end = std::min(feeds_.size(), taken + lookahead_);
        for (std::size_t index = taken > 0 ? taken - 1 : 0; index < end; ++index)
            if (feeds_[index].stage == Stage::waiting)
                wait = std::min(wait, std::max<Clock::duration>(feeds_[index].retryAt - now, Clock::duration::zero()));
        return wait;
    }

    // The event loop, the only code that touches libcurl: starts transfers
    // within the limits, hands over each finished one, ends the stalled
    // ones, and waits on the sockets and the wake pipe.
    void run() {
        try {
            initialiseCurl();
            CurlMulti multi;
            check(curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX), "cannot set up libcurl");
            check(curl_multi_setopt(multi.get(), CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings_.perHost)),
                  "cannot set up libcurl");
            Loop loop{multi.get(), {}, {}, {}};
            const std::size_t limit = openFileLimit();
            const std::size_t inUse = openDescriptorCount() + reservedDescriptors;
            loop.available = limit > inUse ? limit - inUse : 0;
            loop.maxRunning = std::clamp<std::size_t>(loop.available / (descriptorsPerTransfer + 1), 1, jobs_);
            // Idle connections kept for later transfers hold descriptors too.
            check(curl_multi_setopt(multi.get(), CURLMOPT_MAXCONNECTS, static_cast<long>(loop.maxRunning)),
                  "cannot set up libcurl");
            // The handles leave the multi handle before either goes.
            struct Detach {
                Loop& loop;
                ~Detach() {
                    for (auto& entry : loop.running) curl_multi_remove_handle(loop.multi, entry.first);
                    loop.running.clear();
                }
            } detach{loop};

            for (;;) {
                std::size_t taken = 0;
                std::size_t held = 0;
                {
                    std::lock_guard lock(mutex_);
                    if (stopping_) return;
                    taken = nextToTake_;
                    held = heldDescriptors_;
                }
                startTransfers(loop, taken, held, Clock::now());

                int stillRunning = 0;
                check(curl_multi_perform(multi.get(), &stillRunning), "cannot run the transfers");
                int left = 0;
                const std::size_t runningBefore = loop.running.size();
                while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    auto found = loop.running.find(message->easy_handle);
                    if (found == loop.running.end()) continue;
                    Transfer& transfer = *found->second.transfer;
                    if (transfer.followRedirect(message->data.result)) {
                        // The same transfer, asked again at the next URL.
                        curl_multi_remove_handle(multi.get(), message->easy_handle);
                        check(curl_multi_add_handle(multi.get(), message->easy_handle), "cannot start a transfer");
                        continue;
                    }
                    finish(loop, message->easy_handle, transfer.finish(message->data.result), transfer, Clock::now());
                }

                const Clock::time_point now = Clock::now();
                Clock::duration wait = untilRetryDue(taken, now, endStalledTransfers(loop, now));
                // What ended made room: the next transfers start at once.
                if (loop.running.size() < runningBefore) continue;
                const int waitMs = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(std::max(wait, Clock::duration::zero())).count());
                curl_waitfd wakeFd{wakeRead_, CURL_WAIT_POLLIN, 0};
                check(curl_multi_poll(multi.get(), &wakeFd, 1, waitMs, nullptr), "cannot wait for the transfers");
                if (wakeFd.revents != 0) drainWakes();
            }
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                broken_ = std::current_exception();
            }
            done_.notify_all();
        }
    }

    std::vector<Feed> feeds_;
    const LoadSettings settings_;
    const std::size_t jobs_;
    const std::size_t lookahead_;
    std::shared_ptr<MemoryBudget> budget_;
    std::atomic<std::uint64_t> received_{0};

    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t nextToTake_ = 0;       // every feed before it is taken or passed over
    std::size_t heldDescriptors_ = 0;  // results kept in temporary files, not taken yet
    bool stopping_ = false;
    std::exception_ptr broken_;  // why the loop ended early
    std::optional<Keeping> beingRead_;  // of the feed taken last, until noteRead
    std::size_t beingReadIndex_ = 0;

    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

FeedLoader::FeedLoader(std::vector<Url> urls, const LoadSettings& settings)
    : engine_(std::make_unique<Engine>(std::move(urls), settings)) {}
FeedLoader::FeedLoader(std::vector<Url> urls, int jobs)
    : FeedLoader(std::move(urls), [jobs] {
          LoadSettings settings;
          settings.jobs = jobs;
          return settings;
      }()) {}
FeedLoader::~FeedLoader() = default;
std::size_t FeedLoader::size() const { return engine_->size(); }
Result<ByteSource> FeedLoader::take(std::size_t index) { return engine_->take(index); }
void FeedLoader::noteRead(std::size_t index, bool whole) { engine_->noteRead(index, whole); }
std::uint64_t FeedLoader::bytesLoaded() const { return engine_->bytesLoaded(); }

}  // namespace feedbib::io
