/*
 * Turns a feed argument into a Url: "-" becomes standard input, a text with a scheme keeps its own
 * spelling as the location, and a text without one is resolved against a file URL. uriparser does
 * the splitting and resolving through ParsedUri, whose ranges point into the text that was parsed,
 * so that text has to outlive the object. Malformed input comes back as a Failure, while a missing
 * current directory or a failed resolution raises PlatformError.
 */
#include "io/url.hpp"

#include "base/platform_error.hpp"
#include "text/ascii.hpp"

#include <uriparser/Uri.h>

#include <optional>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace feedbib::io {

namespace {

// Owns the members uriparser allocates for a parsed URI.
class ParsedUri {
public:
    ParsedUri() = default;
    // A copy would free the same uriparser members a second time.
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
    ~ParsedUri() {
        if (filled_) uriFreeUriMembersA(&uri_);
    }

    // Call parse or resolve once per object, since neither frees what an earlier call filled in.
    // After a failed parse uriparser has already released its members, so filled_ stays false.
    bool parse(std::string_view text) {
        const char* errorPos = nullptr;
        int rc = uriParseSingleUriExA(&uri_, text.data(), text.data() + text.size(), &errorPos);
        filled_ = rc == URI_SUCCESS;
        return filled_;
    }
    bool resolve(const UriUriA& reference, const UriUriA& base) {
        filled_ = uriAddBaseUriA(&uri_, &reference, &base) == URI_SUCCESS;
        return filled_;
    }
    bool hasScheme() const { return uri_.scheme.first != nullptr; }
    std::string_view scheme() const { return range(uri_.scheme); }
    std::string_view host() const { return range(uri_.hostText); }

    // The path, its segments percent-decoded; nothing when a segment holds
    // a NUL or a slash once decoded.
    std::optional<std::string> decodedPath() const {
        std::string path;
        for (const UriPathSegmentA* segment = uri_.pathHead; segment != nullptr; segment = segment->next) {
            std::string piece(range(segment->text));
            // Decoding shortens the text in place and returns its new end: "a%20b" goes from 5
            // characters to 3. A plus sign stays a plus sign.
            piece.resize(static_cast<std::size_t>(uriUnescapeInPlaceExA(piece.data(), URI_FALSE, URI_BR_DONT_TOUCH) - piece.data()));
            // A decoded "a%2Fb" would otherwise read as two segments, and a NUL would cut the path
            // short in C calls.
            if (piece.find('\0') != std::string::npos || piece.find('/') != std::string::npos) return std::nullopt;
            path += '/';
            path += piece;
        }
        return path.empty() ? std::string("/") : path;
    }
    const UriUriA& get() const { return uri_; }

    std::string toString() const {
        int chars = 0;
        if (uriToStringCharsRequiredA(&uri_, &chars) != URI_SUCCESS) throw base::PlatformError("cannot write out a URL");
        // The required count leaves out the terminating NUL that uriToStringA writes, hence one
        // more here and the resize afterwards.
        std::string out(static_cast<std::size_t>(chars) + 1, '\0');
        if (uriToStringA(out.data(), &uri_, chars + 1, nullptr) != URI_SUCCESS)
            throw base::PlatformError("cannot write out a URL");
        out.resize(static_cast<std::size_t>(chars));
        return out;
    }

private:
    static std::string_view range(const UriTextRangeA& text) {
        if (text.first == nullptr) return {};
        return std::string_view(text.first, static_cast<std::size_t>(text.afterLast - text.first));
    }
    UriUriA uri_{};
    bool filled_ = false;
};

// A file URL for a directory, with every byte of its path that may not
// stand in a URL path percent-encoded.
std::string directoryUrl(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::strchr("-._~/!$&'()*+,;=:@", c) != nullptr;
        // strchr also finds the terminator of its list, so a NUL byte has to be ruled out
        // separately.
        if (plain && c != '\0') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 0xF];
        }
    }
    // Resolution drops what follows the base's last slash: without this one, "a.xml" in /home/u
    // would become /home/a.xml.
    if (url.back() != '/') url += '/';
    return url;
}

// A file URL whose host is this machine.
bool isLocalFile(const ParsedUri& uri) {
    return text::equalsIgnoringAsciiCase(uri.scheme(), "file") &&
           (uri.host().empty() || text::equalsIgnoringAsciiCase(uri.host(), "localhost"));
}

}  // namespace

Result<Url> parseUrl(std::string_view argument) {
    Url url;
    url.text_ = std::string(argument);
    if (argument == "-") {
        url.kind_ = Url::Kind::StandardInput;
        return url;
    }
    ParsedUri reference;
    if (argument.empty() || !reference.parse(argument)) return Failure{"not a well-formed URL"};
    if (reference.hasScheme()) {
        url.location_ = url.text_;
        for (char c : reference.host()) url.host_ += text::asciiLower(c);
        // localPath_ stays empty when the path cannot be decoded.
        if (isLocalFile(reference)) url.localPath_ = reference.decodedPath().value_or(std::string());
        return url;
    }

    // An absolute path needs no current directory.
    std::string baseText = "file:///";
    if (argument.front() != '/') {
        std::error_code error;
        std::filesystem::path cwd = std::filesystem::current_path(error);
        if (error) throw base::PlatformError("cannot find the current directory: " + error.message());
        baseText = directoryUrl(cwd.string());
    }
    ParsedUri base;
    ParsedUri resolved;
    if (!base.parse(baseText) || !resolved.resolve(reference.get(), base.get()))
        throw base::PlatformError("cannot resolve " + url.text_ + " against the current directory");
    url.location_ = resolved.toString();
    url.kind_ = Url::Kind::LocalReference;
    if (isLocalFile(resolved)) url.localPath_ = resolved.decodedPath().value_or(std::string());
    return url;
}

}  // namespace feedbib::io
