// Loading the bytes of a feed: local files and standard input, and http,
// https, ftp and remote file URLs through libcurl. Redirects are followed
// to http and https only, TLS certificates are verified, compressed
// responses are accepted, and an HTTP status of 400 or more is a failure. A
// connection that cannot be made in 30 s, or a transfer slower than a byte
// a second for a minute, fails; so does a compressed body that inflates
// past 128 MiB to more than 100 times the bytes received. The many feeds of
// a run are loaded together by io/feed_loader.hpp, with the same rules.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"
#include "io/url.hpp"

namespace feedbib::platform {

// On success, the bytes of the feed, ready to be read as often as needed: a
// regular local file stays on disk, anything else is held in memory in the
// pieces it came in, or past a few MiB in an unlinked temporary file. On failure, a short description of what went wrong
// ("cannot open PATH: No such file or directory", libcurl's message, "the
// server answered with HTTP status 404", "cannot write a temporary file
// for the download: No space left on device"). Raises PlatformError only when
// libcurl cannot be set up.
Result<ByteSource> loadFeed(const Url& url);

}  // namespace feedbib::platform
