// The feed arguments of a run parsed into locations before any is loaded,
// so that the loader can start on all of them at once: for each argument
// its location and its place in the loader, or why it has none, kept to be
// reported in its turn. Relies on the io folder's URLs.
#pragma once

#include "driver/command_line.hpp"
#include "io/url.hpp"

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace feedbib {

struct FeedLocation {
    std::optional<io::Url> url;  // none when the argument is no well-formed URL
    std::string failure;               // then why, in the URL parser's words
    std::exception_ptr exception;      // raised while parsing the argument; then no url
    std::size_t loadIndex = 0;         // the feed's place among the loader's URLs, when it has a url
};

struct FeedLocations {
    std::vector<FeedLocation> feeds;    // one per argument parsed, in order
    std::vector<io::Url> loaded;  // the URLs of those that have one, in order, for the loader
};

// Parses the arguments in order; with `stopAtFirstFailure`, the first
// argument without a location is the last one parsed, since the run ends
// there. Raises nothing: an exception is kept in its argument's place.
FeedLocations locateFeeds(std::span<const FeedArgument> feeds, bool stopAtFirstFailure);

}  // namespace feedbib
