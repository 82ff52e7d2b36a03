// Loading the feeds of one run concurrently: at most N transfers at a
// time on one libcurl multi handle, so that feeds from the same host share
// connections (kept alive, multiplexed over HTTP/2 where the server offers
// it), each feed's bytes given in the order of the run and waited for only
// when asked for. The transfers run on one thread of the loader's own,
// which alone touches libcurl; local files and standard input need no
// transfer and are read by the caller's thread when their turn comes. A
// download past a few MiB, or past what the run may hold in memory, is
// spooled to a temporary file (see io/spooling_collector.hpp). Relies on
// libcurl and POSIX.
//
// http, https, ftp and remote file URLs go through libcurl. Redirects are
// followed to http and https only, TLS certificates are verified,
// compressed responses are accepted, and an HTTP status of 400 or more is
// a failure. A connection that cannot be made in 30 s, or a transfer
// slower than a byte a second for a minute, fails; so does a compressed
// body that inflates past 128 MiB to more than 100 times the bytes
// received.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/url.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace feedbib::io {

class FeedLoader {
public:
    // Starts loading `urls`, in their order, with at most `jobs` transfers
    // at a time (at least 1). Feeds are loaded ahead of the one taken by at
    // most twice `jobs`, so that a slow feed does not leave every later one
    // waiting in memory or on disk.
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
    // the download: No space left on device"). Raises PlatformError when
    // libcurl cannot be set up, and std::logic_error for an index out of
    // order.
    Result<ByteSource> take(std::size_t index);

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace feedbib::io
