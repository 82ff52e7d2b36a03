// What every user of libcurl in this folder shares: its set-up for the
// process and the setting of a handle's options. Private to the io folder;
// relies on libcurl.
#pragma once

#include "base/platform_error.hpp"

#include <curl/curl.h>

#include <string>

namespace feedbib::io {

// Initialises libcurl once for the process, and cleans it up at exit.
// Raises PlatformError when it cannot be.
void initialiseCurl();

// Sets an option of the handle. Raises PlatformError "WHAT: why" when
// libcurl refuses it.
template <typename T>
void setCurlOption(CURL* curl, CURLoption option, T value, const char* what) {
    CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK) throw base::PlatformError(std::string(what) + ": " + curl_easy_strerror(rc));
}

}  // namespace feedbib::io
