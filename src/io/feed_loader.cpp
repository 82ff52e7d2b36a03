#include "io/feed_loader.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"
#include "io/descriptors.hpp"
#include "io/spooling_collector.hpp"
#include "text/ascii.hpp"
#include "transfer.hpp"
#include "transfer_loop.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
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

bool needsTransfer(const Url& url) { return url.kind() != Url::Kind::StandardInput && url.localPath().empty(); }

Result<ByteSource> loadLocal(const Url& url, std::uint64_t maxSize) {
    if (url.kind() == Url::Kind::StandardInput)
        return ByteSource::fromDescriptor(STDIN_FILENO, "standard input", maxSize);
    return ByteSource::fromFile(url.localPath(), maxSize);
}

}  // namespace

class FeedLoader::Engine : private TransferLoop::Policy {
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
        loop_ = std::make_unique<TransferLoop>();
        loop_->start(*this);
    }

    // The loop stops before what it works on goes.
    ~Engine() override {
        if (loop_) loop_->stop();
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

    // Tells the loop that something changed: a feed was taken.
    void wake() {
        if (loop_) loop_->wake();  // no loop runs when no feed needs a transfer
    }

    // The state of the policy, which the loop's thread alone touches.
    struct LoopState {
        std::map<CURL*, Running> running;
        std::map<std::string, std::size_t> runningPerHost;
        std::set<std::string> multiplexingHosts;
        std::size_t available = 0;   // descriptors the transfers may use
        std::size_t maxRunning = 1;  // transfers the descriptors can hold at once
        std::size_t scanFrom = 0;    // no feed before it is queued or waiting
        std::size_t taken = 0;       // nextToTake_ at the start of the round
    };

    std::size_t hostLimit(const std::string& host) const {
        return state_.multiplexingHosts.count(host) != 0 ? jobs_
                                                         : static_cast<std::size_t>(std::max(settings_.perHost, 1));
    }

    // Whether one more transfer fits in the descriptors: every connection
    // the cache may keep, what each running transfer needs besides, and
    // the temporary files of results not taken yet.
    bool descriptorsAllowOneMore(std::size_t held) const {
        const std::size_t after = state_.running.size() + 1;
        return after <= state_.maxRunning &&
               state_.maxRunning + descriptorsPerTransfer * after + held <= state_.available;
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

    static void add(TransferLoop& transfers, CURL* handle) {
        const Status added = transfers.add(handle);
        if (!added) throw base::PlatformError("cannot start a transfer: " + added.message());
    }

    void start(TransferLoop& transfers, std::size_t index) {
        Feed& feed = feeds_[index];
        auto transfer = std::make_unique<Transfer>(feed.url.location(), budget_, settings_.maxSize, &received_,
                                                   keptFor(feed.url));
        CURL* handle = transfer->handle();
        add(transfers, handle);
        state_.running.emplace(handle, Running{index, std::move(transfer)});
        ++state_.runningPerHost[feed.url.host()];
        feed.stage = Stage::running;
    }

    // Starts what the limits allow, in the order of the feeds, passing over
    // a feed whose host has all it may have.
    void startTransfers(TransferLoop& transfers, std::size_t taken, std::size_t held, Clock::time_point now) {
        // The feed being waited for, or the next one to be.
        const std::size_t first = taken > 0 ? taken - 1 : 0;
        const std::size_t end = std::min(feeds_.size(), taken + lookahead_);
        // Feeds passed over are not loaded.
        state_.scanFrom = std::max(state_.scanFrom, first);
        while (state_.scanFrom < end && feeds_[state_.scanFrom].stage != Stage::queued &&
               feeds_[state_.scanFrom].stage != Stage::waiting)
            ++state_.scanFrom;
        for (std::size_t index = state_.scanFrom; index < end; ++index) {
            Feed& feed = feeds_[index];
            const bool due = feed.stage == Stage::queued || (feed.stage == Stage::waiting && feed.retryAt <= now);
            if (!due) continue;
            if (state_.running.size() >= jobs_) return;
            if (state_.runningPerHost[feed.url.host()] >= hostLimit(feed.url.host())) continue;
            // The feed waited for starts when nothing else runs, whatever
            // the count says, so that the run always moves.
            if (!descriptorsAllowOneMore(held) && !(index == first && state_.running.empty())) return;
            start(transfers, index);
        }
    }

    // Hands over the outcome of a transfer that ended, or puts it back in
    // the queue when the server asked for it again later.
    void finish(TransferLoop& transfers, CURL* handle, Result<ByteSource> result, const Transfer& transfer,
                Clock::time_point now) {
        auto found = state_.running.find(handle);
        const std::size_t index = found->second.index;
        Feed& feed = feeds_[index];
        transfers.remove(handle);
        if (transfer.multiplexed()) state_.multiplexingHosts.insert(feed.url.host());
        --state_.runningPerHost[feed.url.host()];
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
        state_.running.erase(found);  // the transfer goes here
        if (retryAfter && *retryAfter <= settings_.longestRetryWait && feed.retriesLeft > 0) {
            --feed.retriesLeft;
            feed.stage = Stage::waiting;
            feed.retryAt = now + std::chrono::seconds(*retryAfter);
            state_.scanFrom = std::min(state_.scanFrom, index);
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
    // that ran past the longest time; gives when the next one would be
    // due.
    std::optional<Clock::time_point> endStalledTransfers(TransferLoop& transfers, Clock::time_point now) {
        const auto timeout = std::chrono::seconds(std::max(settings_.timeoutSeconds, 1));
        const auto longest = std::chrono::seconds(std::max(settings_.maxTimeSeconds, 1));
        std::optional<Clock::duration> wait;
        std::vector<std::pair<CURL*, std::string>> stalled;
        for (const auto& [handle, running] : state_.running) {
            const Clock::duration idle = now - running.transfer->lastProgress();
            const Clock::duration taken = now - running.transfer->startedAt();
            // Idleness is told first: a silent transfer is the timeout's.
            if (idle >= timeout)
                stalled.emplace_back(handle, timeoutMessage(settings_.timeoutSeconds));
            else if (taken >= longest)
                stalled.emplace_back(handle, maxTimeMessage(settings_.maxTimeSeconds));
            else
                wait = std::min({wait.value_or(longest), timeout - idle, longest - taken});
        }
        for (auto& [handle, message] : stalled) {
            const Transfer& transfer = *state_.running.at(handle).transfer;
            finish(transfers, handle, Failure{std::move(message)}, transfer, now);
        }
        if (!wait) return std::nullopt;
        return now + *wait;
    }

    // When the first feed waiting to be asked again is due, if one waits.
    std::optional<Clock::time_point> nextRetryDue(std::size_t taken) const {
        std::optional<Clock::time_point> due;
        const std::size_t end = std::min(feeds_.size(), taken + lookahead_);
        for (std::size_t index = taken > 0 ? taken - 1 : 0; index < end; ++index)
            if (feeds_[index].stage == Stage::waiting && (!due || feeds_[index].retryAt < *due))
                due = feeds_[index].retryAt;
        return due;
    }

    // The policy of the loop's rounds: starts transfers within the limits,
    // hands over each finished one, ends the stalled ones, and says when
    // the next feed waiting to be asked again is due.
    void begin(TransferLoop& transfers) override {
        const std::size_t limit = openFileLimit();
        const std::size_t inUse = openDescriptorCount() + reservedDescriptors;
        state_.available = limit > inUse ? limit - inUse : 0;
        state_.maxRunning = std::clamp<std::size_t>(state_.available / (descriptorsPerTransfer + 1), 1, jobs_);
        // Idle connections kept for later transfers hold descriptors too.
        transfers.limitConnections(static_cast<long>(settings_.perHost), static_cast<long>(state_.maxRunning));
    }

    std::optional<Clock::time_point> startDue(TransferLoop& transfers, Clock::time_point now) override {
        std::size_t held = 0;
        {
            std::lock_guard lock(mutex_);
            state_.taken = nextToTake_;
            held = heldDescriptors_;
        }
        startTransfers(transfers, state_.taken, held, now);
        return std::nullopt;
    }

    void ended(TransferLoop& transfers, CURL* handle, CURLcode rc) override {
        auto found = state_.running.find(handle);
        if (found == state_.running.end()) return;
        Transfer& transfer = *found->second.transfer;
        if (transfer.followRedirect(rc)) {
            // The same transfer, asked again at the next URL.
            add(transfers, handle);
            return;
        }
        // The handle is off the multi handle already: finish() need not take it off.
        finish(transfers, handle, transfer.finish(rc), transfer, Clock::now());
    }

    std::optional<Clock::time_point> endOverdue(TransferLoop& transfers, Clock::time_point now) override {
        const std::optional<Clock::time_point> stall = endStalledTransfers(transfers, now);
        const std::optional<Clock::time_point> retry = nextRetryDue(state_.taken);
        if (stall && retry) return std::min(*stall, *retry);
        return stall ? stall : retry;
    }

    void broke(std::exception_ptr why) override {
        {
            std::lock_guard lock(mutex_);
            broken_ = why;
        }
        done_.notify_all();
    }

    void released() override { state_.running.clear(); }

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
    std::exception_ptr broken_;  // why the loop ended early
    std::optional<Keeping> beingRead_;  // of the feed taken last, until noteRead
    std::size_t beingReadIndex_ = 0;

    LoopState state_;
    // Made when a feed needs a transfer; last, so that it goes first.
    std::unique_ptr<TransferLoop> loop_;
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
