// Loading the bytes of a feed: http, https, ftp and file URLs through
// libcurl, and standard input. Redirects are followed to http and https
// only, TLS certificates are verified, compressed responses are accepted,
// and an HTTP status of 400 or more is a failure. A connection that cannot
// be made in 30 s, or a transfer slower than a byte a second for a minute,
// fails; so does a compressed body that inflates past 128 MiB to more than
// 100 times the bytes received.
#pragma once

#include "io/byte_source.hpp"
#include "io/url.hpp"

namespace feedbib::platform {

// The whole resource, held in memory in the pieces it came in; raises
// PlatformError with a short description when it cannot be loaded.
ByteSource loadResource(const Url& url);

}  // namespace feedbib::platform
