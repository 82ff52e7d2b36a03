/*
 * Collects a whole resource in one string, from standard input by plain reads or from a URL by a
 * libcurl transfer that appends each piece as it arrives. Each fetch makes its own handle,
 * released when it returns or throws, on top of a process-wide initialisation done at the first
 * fetch. A failed read, setup or transfer, or an HTTP error status, ends in PlatformError.
 */
#include "platform/loader.hpp"

#include "platform/error.hpp"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace feedbib::platform {

namespace {

// Initialises libcurl once for the process.
struct CurlGlobal {
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw PlatformError("cannot initialise libcurl");
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

class CurlEasy {
public:
    CurlEasy() : handle_(curl_easy_init()) {
        if (handle_ == nullptr) throw PlatformError("cannot create a libcurl handle");
    }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    ~CurlEasy() { curl_easy_cleanup(handle_); }
    CURL* get() const { return handle_; }

private:
    CURL* handle_;
};

// curl_easy_setopt is variadic and converts nothing to the option's type, so T must already be
// right; numeric options need a long, hence 1L rather than 1.
template <typename T>
void setOption(CURL* curl, CURLoption option, T value) {
    CURLcode rc = curl_easy_setopt(curl, option, value);
    if (rc != CURLE_OK) throw PlatformError(std::string("cannot set up the transfer: ") + curl_easy_strerror(rc));
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    // A count other than the one received makes libcurl abort the transfer.
    return size * count;
}

std::string readStandardInput() {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw PlatformError(std::string("cannot read standard input: ") + std::strerror(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

std::string fetch(const std::string& location) {
    static CurlGlobal global;
    CurlEasy easy;
    CURL* curl = easy.get();
    std::string body;
    char message[CURL_ERROR_SIZE] = {};

    setOption(curl, CURLOPT_URL, location.c_str());
    setOption(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    // Narrower than the list above, so that a server cannot redirect the transfer to a file on
    // this machine.
    setOption(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(curl, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(curl, CURLOPT_MAXREDIRS, 20L);
    setOption(curl, CURLOPT_ACCEPT_ENCODING, "");
    setOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    setOption(curl, CURLOPT_NOSIGNAL, 1L);
    setOption(curl, CURLOPT_USERAGENT, "feedbib/" FEEDBIB_VERSION);
    setOption(curl, CURLOPT_ERRORBUFFER, message);
    setOption(curl, CURLOPT_WRITEFUNCTION, appendBody);
    setOption(curl, CURLOPT_WRITEDATA, &body);

    CURLcode rc = curl_easy_perform(curl);
    // The buffer starts zeroed, so an empty message means libcurl wrote no detail, and its general
    // text for the code is used.
    if (rc != CURLE_OK) throw PlatformError(message[0] != '\0' ? message : curl_easy_strerror(rc));

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
    bool http = scheme != nullptr && (std::strcmp(scheme, "HTTP") == 0 || std::strcmp(scheme, "HTTPS") == 0 ||
                                      std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
    // By default libcurl counts a transfer that brought an error page as successful, so a 404 is
    // caught here and its body dropped. FTP reply codes arrive in the same field, hence the scheme
    // test.
    if (http && status >= 400) throw PlatformError("the server answered with HTTP status " + std::to_string(status));
    return body;
}

}  // namespace

std::string loadResource(const Url& url) {
    if (url.kind() == Url::Kind::StandardInput) return readStandardInput();
    return fetch(url.location());
}

}  // namespace feedbib::platform
