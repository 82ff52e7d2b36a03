// Loading the bytes of a feed: http, https, ftp and file URLs through
// libcurl, and standard input. Redirects are followed to http and https
// only, TLS certificates are verified, compressed responses are accepted,
// and an HTTP status of 400 or more is a failure.
#pragma once

#include "platform/url.hpp"

#include <string>

namespace feedbib::platform {

// The whole resource; raises PlatformError with a short description when
// it cannot be loaded.
std::string loadResource(const Url& url);

}  // namespace feedbib::platform
