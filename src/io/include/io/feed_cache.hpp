// What the loader asks of a cache of feeds for conditional requests: the
// body of a feed kept from an earlier run with the validators it came
// with (ETag, Last-Modified) and the URL its redirects ended at, a place
// to keep a new one, and a way to drop one. The loader asks from its own
// thread and from the thread that takes the feeds: an implementation must
// take calls from both; it may be slow or fail silently, since a cache
// only saves time. Relies on the byte sources.
#pragma once

#include "io/byte_source.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::io {

class FeedCache {
public:
    struct Kept {
        std::string etag;          // as the server sent it, quotes included; may be empty
        std::string lastModified;  // as the server sent it; may be empty
        std::string body;          // the body as decoded
        std::string finalUrl{};    // where the redirects ended; empty when there were none
    };

    virtual ~FeedCache() = default;
    // The feed kept for exactly this URL, if any.
    virtual std::optional<Kept> find(std::string_view url) = 0;
    // Keeps the body the URL gave, at the end of its redirects at
    // `finalUrl` (empty: the URL itself), with its validators, in place of
    // what was kept; with neither validator, what was kept is dropped.
    virtual void keep(std::string_view url, std::string_view finalUrl, std::string_view etag,
                      std::string_view lastModified, const ByteSource& body) = 0;
    // Drops what was kept for the URL.
    virtual void drop(std::string_view url) = 0;
};

}  // namespace feedbib::io
