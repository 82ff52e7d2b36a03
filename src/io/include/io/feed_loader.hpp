// Loading the feeds of one run concurrently on one libcurl multi handle,
// politely: at most a few transfers at a time in all and at most six to
// one host (more to a host that multiplexes them over HTTP/2), feeds on
// other hosts started meanwhile, so that feeds from one host share its
// connections (kept alive, multiplexed where the server offers it) and
// feeds from many hosts load together. Each feed's bytes are given in the
// order of the run and waited for only when asked for. The transfers run
// on one thread of the loader's own, which alone touches libcurl; local
// files and standard input need no transfer and are read by the caller's
// thread when their turn comes. A download past a few MiB, or past what
// the run may hold in memory, is spooled to a temporary file (see
// io/spooling_collector.hpp). No transfer starts that the open-file limit
// left to the process cannot hold: it waits for one that ends, so that the
// outcome never depends on the limit. Relies on libcurl and POSIX.
//
// http, https, ftp and remote file URLs go through libcurl. Redirects are
// followed to http and https only, TLS certificates are verified,
// compressed responses are accepted, and an HTTP status of 400 or more is
// a failure; but a 429 or 503 whose Retry-After asks for at most a minute
// is asked again once that time has passed, at most twice, while the
// other feeds go on. A transfer that receives nothing for the timeout
// fails, and so does one still running after the longest time, however
// steadily its bytes drip in; so does a body larger than the size bound once decoded, and a
// compressed body that inflates past 128 MiB to more than 100 times the
// bytes received.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/feed_cache.hpp"
#include "io/size_bound.hpp"
#include "io/url.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace feedbib::io {

struct LoadSettings {
    static constexpr int defaultJobs = 32;
    static constexpr int defaultTimeoutSeconds = 30;
    static constexpr int defaultMaxTimeSeconds = 600;

    int jobs = defaultJobs;                      // transfers at a time in all; at least 1
    int perHost = 6;                             // transfers at a time to one host that does not multiplex
    int timeoutSeconds = defaultTimeoutSeconds;  // a transfer that receives nothing that long fails
    int maxTimeSeconds = defaultMaxTimeSeconds;  // a transfer that takes longer in all fails, redirects included
    std::uint64_t maxSize = defaultSizeBound;    // bytes of any one source, once decoded
    int retries = 2;                             // times a 429 or 503 is asked again
    int longestRetryWait = 60;                   // seconds; a Retry-After asking more is a failure
    // Bodies kept from earlier runs: an http or https feed kept there is
    // asked for only if it changed (the validators go to the URL the kept
    // body came from, and to no other URL of a redirect), and a 304 gives
    // the kept body. A new body with a validator is kept once noteRead
    // says it was read whole, and a body that was not read whole leaves
    // the cache. None: every feed is loaded whole.
    FeedCache* cache = nullptr;
};

class FeedLoader {
public:
    // Starts loading `urls`, in their order, within the settings. Feeds are
    // loaded ahead of the one taken by at most twice the jobs, so that a
    // slow feed does not leave every later one waiting in memory or on
    // disk.
    FeedLoader(std::vector<Url> urls, const LoadSettings& settings);
    // The same, with the settings' defaults but for the jobs.
    FeedLoader(std::vector<Url> urls, int jobs);
    FeedLoader(const FeedLoader&) = delete;
    FeedLoader& operator=(const FeedLoader&) = delete;
    // Abandons the transfers still running.
    ~FeedLoader();

    std::size_t size() const;

    // Waits for feed `index` alone, and gives it. Feeds are taken once
    // each, in increasing order; those passed over are abandoned. On
    // success, the bytes of the feed, ready to be read as often as needed.
    // On failure, what went wrong ("cannot open
    // PATH: No such file or directory", libcurl's message, "the server
    // answered with HTTP status 404", "cannot write a temporary file for
    // the download: No space left on device", "the transfer made no
    // progress for 30 seconds (--timeout)", "the transfer took longer than
    // 600 seconds (--max-time)", "the download is larger than
    // 1G (--max-size)"). Raises PlatformError when libcurl cannot be set
    // up, and std::logic_error for an index out of order.
    Result<ByteSource> take(std::size_t index);

    // Tells the loader whether the feed taken last, `index`, was read
    // whole. Only then does a new body go to the cache (or new validators
    // for the kept one); one that was not, new or kept, is dropped from
    // it, so that a body cut short or damaged is never given again.
    // Nothing for a feed the cache has no part in, or another index.
    void noteRead(std::size_t index, bool whole);

    // The bytes received so far: of downloads as they come, of local files
    // and standard input once taken. Any thread may ask.
    std::uint64_t bytesLoaded() const;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace feedbib::io
