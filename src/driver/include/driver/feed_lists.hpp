// Lists of feeds (--feeds FILE) read into the feeds of a run before any is
// loaded: a plain list, one feed a line, or an OPML subscription list as
// feed readers export it, told apart by their content. Relies on the io
// folder for the file and its URLs, and on the xml folder for OPML.
#pragma once

#include "base/result.hpp"
#include "driver/command_line.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace feedbib {

// On success, the feeds with every list replaced, in its place, by the
// feeds it names, in its order and in the PubMed mode of the list's place.
//
// A file whose first character but for blanks (and a byte order mark) is
// "<" is OPML: every outline element with an xmlUrl names a feed, in
// folders too. Any other is a plain list: a line names one feed, written
// as on the command line; blank lines and lines that start with "#" are
// passed over, and blanks around a feed are dropped.
//
// On failure, the usage error, naming the file and the line: "cannot open
// subs.txt: No such file or directory", "subs.txt:3: 'a b' is not a
// well-formed URL", "subs.txt:4: '-x' is not a feed", "subs.opml:7: the
// xmlUrl '' is not a well-formed URL", "subs.opml: line 2, column 1:
// what the XML parser says", "subs.opml: line 1: the root element is
// rss, not opml". Files are bounded by `maxSize` bytes.
Result<std::vector<FeedArgument>> expandFeedLists(std::span<const FeedArgument> feeds, std::uint64_t maxSize);

}  // namespace feedbib
