// Feed locations given on the command line. A location is a well-formed
// URL (an RFC 3986 URI reference); a reference without a scheme names a
// local file relative to the current directory, and "-" names standard
// input. Relies on uriparser.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::platform {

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

private:
    friend std::optional<Url> parseUrl(std::string_view argument);
    std::string text_;
    std::string location_;
    std::string localPath_;
    Kind kind_ = Kind::Absolute;
};

// The location named by an argument, or nothing when the argument is not a
// well-formed URL. May raise PlatformError when the current directory
// cannot be found.
std::optional<Url> parseUrl(std::string_view argument);

}  // namespace feedbib::platform
