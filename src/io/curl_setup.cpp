#include "curl_setup.hpp"

namespace feedbib::io {

namespace {

// libcurl counts its set-ups and clean-ups, so other users of it in the
// process keep theirs.
struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw base::PlatformError("cannot initialise libcurl");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

void initialiseCurl() { static CurlGlobal global; }

}  // namespace feedbib::io
