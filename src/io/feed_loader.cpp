#include "io/feed_loader.hpp"

#include "base/platform_error.hpp"
#include "base/system_call.hpp"
#include "io/spooling_collector.hpp"
#include "transfer.hpp"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace feedbib::io {

namespace {

// What the downloads of one run may hold in memory together, besides the
// limit of each; past it they go to temporary files.
constexpr std::size_t runMemoryBudget = std::size_t{8} << 20;

bool needsTransfer(const Url& url) { return url.kind() != Url::Kind::StandardInput && url.localPath().empty(); }

Result<ByteSource> loadLocal(const Url& url) {
    if (url.kind() == Url::Kind::StandardInput) return ByteSource::fromDescriptor(STDIN_FILENO, "standard input");
    return ByteSource::fromFile(url.localPath());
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
    Engine(std::vector<Url> urls, int jobs)
        : jobs_(static_cast<std::size_t>(std::max(jobs, 1))),
          lookahead_(2 * jobs_),
          budget_(std::make_shared<MemoryBudget>(runMemoryBudget)) {
        bool anyTransfer = false;
        for (Url& url : urls) {
            anyTransfer = anyTransfer || needsTransfer(url);
            feeds_.push_back(Feed{std::move(url), {}});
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

    Result<ByteSource> take(std::size_t index) {
        Feed& feed = feeds_.at(index);
        {
            std::lock_guard lock(mutex_);
            if (index < nextToTake_) throw std::logic_error("feeds are taken once each, in order");
            nextToTake_ = index + 1;
        }
        if (!needsTransfer(feed.url)) {
            wake();
            return loadLocal(feed.url);
        }
        wake();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return feed.result.has_value() || broken_; });
        if (!feed.result) std::rethrow_exception(broken_);
        Result<ByteSource> result = std::move(*feed.result);
        feed.result.reset();
        return result;
    }

private:
    struct Feed {
        Url url;
        std::optional<Result<ByteSource>> result;  // set by the loop, under the mutex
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

    // The event loop, the only code that touches libcurl: starts transfers
    // within the limits, hands over each finished one, and waits on the
    // sockets and the wake pipe.
    void run() {
        try {
            initialiseCurl();
            CurlMulti multi;
            check(curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX), "cannot set up libcurl");
            std::map<CURL*, std::pair<std::size_t, std::unique_ptr<Transfer>>> running;
            // The handles leave the multi handle before either goes.
            struct Detach {
                CURLM* multi;
                std::map<CURL*, std::pair<std::size_t, std::unique_ptr<Transfer>>>& running;
                ~Detach() {
                    for (auto& entry : running) curl_multi_remove_handle(multi, entry.first);
                    running.clear();
                }
            } detach{multi.get(), running};

            std::size_t nextToStart = 0;
            for (;;) {
                std::size_t taken = 0;
                {
                    std::lock_guard lock(mutex_);
                    if (stopping_) return;
                    taken = nextToTake_;
                }
                // Feeds passed over are not loaded.
                if (nextToStart + 1 < taken) nextToStart = taken - 1;
                while (running.size() < jobs_ && nextToStart < feeds_.size() && nextToStart < taken + lookahead_) {
                    const std::size_t index = nextToStart++;
                    if (!needsTransfer(feeds_[index].url)) continue;
                    auto transfer = std::make_unique<Transfer>(feeds_[index].url.location(), budget_);
                    CURL* handle = transfer->handle();
                    check(curl_multi_add_handle(multi.get(), handle), "cannot start a transfer");
                    running.emplace(handle, std::make_pair(index, std::move(transfer)));
                }

                int stillRunning = 0;
                check(curl_multi_perform(multi.get(), &stillRunning), "cannot run the transfers");
                int left = 0;
                while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                    if (message->msg != CURLMSG_DONE) continue;
                    auto found = running.find(message->easy_handle);
                    if (found == running.end()) continue;
                    Result<ByteSource> result = found->second.second->finish(message->data.result);
                    const std::size_t index = found->second.first;
                    curl_multi_remove_handle(multi.get(), message->easy_handle);
                    running.erase(found);
                    {
                        std::lock_guard lock(mutex_);
                        if (index + 1 >= nextToTake_) feeds_[index].result = std::move(result);
                    }
                    done_.notify_all();
                }

                curl_waitfd wakeFd{wakeRead_, CURL_WAIT_POLLIN, 0};
                check(curl_multi_poll(multi.get(), &wakeFd, 1, 1000, nullptr), "cannot wait for the transfers");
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
    const std::size_t jobs_;
    const std::size_t lookahead_;
    std::shared_ptr<MemoryBudget> budget_;

    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t nextToTake_ = 0;  // every feed before it is taken or passed over
    bool stopping_ = false;
    std::exception_ptr broken_;  // why the loop ended early

    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

FeedLoader::FeedLoader(std::vector<Url> urls, int jobs) : engine_(std::make_unique<Engine>(std::move(urls), jobs)) {}
FeedLoader::~FeedLoader() = default;
std::size_t FeedLoader::size() const { return engine_->size(); }
Result<ByteSource> FeedLoader::take(std::size_t index) { return engine_->take(index); }

}  // namespace feedbib::io
