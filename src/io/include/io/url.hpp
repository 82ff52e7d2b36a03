// Feed locations given on the command line. A location is a well-formed
// URL (an RFC 3986 URI reference); a reference without a scheme names a
// local file relative to the current directory, and "-" names standard
// input. Relies on uriparser.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>

namespace feedbib::io {

class Url {
public:
    enum class Kind { Absolute, LocalReference, StandardInput };

    // The argument exactly as it was given; messages quote this text.
    const std::string& text() const { return text_; }
    // The absolute URL that is loaded; empty for standard input.
    const std::string& location() const { return location_; }
    Kind kind() const { return kind_; }
    // The file a local reference or a file URL on this host names, its
    // percent-encoding decoded; empty for every other location.
    const std::string& localPath() const { return localPath_; }
    // The host the location names, in lower case ("journal.example.org",
    // "127.0.0.2"); empty for standard input and for a location without
    // one. Transfers are counted by it.
    const std::string& host() const { return host_; }

private:
    friend Result<Url> parseUrl(std::string_view argument);
    std::string text_;
    std::string location_;
    std::string localPath_;
    std::string host_;
    Kind kind_ = Kind::Absolute;
};

// On success, the location an argument names. On failure (the argument is
// not a well-formed URL reference), "not a well-formed URL". Raises
// PlatformError when a relative reference needs the current directory and
// it cannot be found.
Result<Url> parseUrl(std::string_view argument);

}  // namespace feedbib::io
