#include "driver/feed_lists.hpp"

#include "io/byte_source.hpp"
#include "message.hpp"
#include "io/url.hpp"
#include "text/text.hpp"
#include "xml/opml.hpp"

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace feedbib {

namespace {

// Why a listed text names no feed; nothing when it names one.
std::optional<std::string> whyNoFeed(std::string_view text) {
    const std::string quoted = "'" + text::toValidUtf8(text) + "'";
    // A list names files and URLs only: no option, and not standard input,
    // which the list does not stand for.
    if (!text.empty() && text.front() == '-') return quoted + " is not a feed";
    try {
        Result<io::Url> url = io::parseUrl(text);
        if (!url) return quoted + " is " + url.message();
    } catch (const std::exception&) {
        // No current directory to resolve against: the run reports that in
        // the feed's turn, as for an argument.
    }
    return std::nullopt;
}

// Every byte of the file.
Result<std::string> readWhole(const io::ByteSource& source) {
    Result<std::unique_ptr<io::ByteStream>> stream = source.open();
    if (!stream) return stream.failure();
    std::string bytes;
    char buffer[65536];
    for (;;) {
        Result<std::size_t> n = (*stream)->read(buffer, sizeof buffer);
        if (!n) return n.failure();
        if (*n == 0) return bytes;
        bytes.append(buffer, *n);
    }
}

bool looksLikeXml(std::string_view bytes) {
    constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (bytes.substr(0, utf8Mark.size()) == utf8Mark) bytes.remove_prefix(utf8Mark.size());
    // A UTF-16 or UTF-32 byte order mark: only XML comes so.
    if (bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\xFF' && bytes[1] == '\xFE')))
        return true;
    // The length is given because the mark starts with zero bytes, at which a plain literal would
    // end. The little-endian UTF-32 mark begins with FF FE and is caught by the test above.
    if (bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4)) return true;
    std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // An empty or blank file is not XML; read as a plain list, it gives no feeds and no error.
    return first != std::string_view::npos && bytes[first] == '<';
}

Status readPlainList(const std::string& file, std::string_view bytes, bool isPubMed, std::vector<FeedArgument>& out) {
    std::size_t lineNumber = 0;
    while (!bytes.empty()) {
        // Counted before blank and comment lines are skipped, so messages give the line's place in
        // the file.
        ++lineNumber;
        std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        const std::size_t from = line.find_first_not_of(" \t\r");
        // Only a '#' that comes first makes a comment; one further on, as in a URL's fragment,
        // stays part of the entry.
        if (from == std::string_view::npos || line[from] == '#') continue;
        // Dropping '\r' lets lists with CRLF line ends work. For "  a.xml \r", `from` is 2 and the
        // last character kept is at 6, so 6 + 1 - 2 = 5 characters remain: "a.xml".
        line = line.substr(from, line.find_last_not_of(" \t\r") + 1 - from);
        if (std::optional<std::string> why = whyNoFeed(line))
            return Status::failure(file + ":" + std::to_string(lineNumber) + ": " + *why);
        out.push_back({std::string(line), isPubMed});
    }
    return Status::success();
}

Status readList(const FeedArgument& list, std::uint64_t maxSize, std::vector<FeedArgument>& out) {
    // "-" is standard input, read whole before any feed.
    const std::string file = list.text == "-" ? "standard input" : list.text;
    Result<io::ByteSource> source = list.text == "-" ? io::ByteSource::fromDescriptor(STDIN_FILENO, "standard input", maxSize)
                                                : io::ByteSource::fromFile(list.text, maxSize);
    if (!source) return Status::failure(aboutSubject(file, source.message()));
    Result<std::string> bytes = readWhole(*source);
    if (!bytes) return Status::failure(aboutSubject(file, bytes.message()));
    if (!looksLikeXml(*bytes)) return readPlainList(file, *bytes, list.isPubMed, out);

    Result<std::vector<xml::OpmlOutline>> outlines =
        xml::readOpmlOutlines(io::ByteSource::fromBytes(std::move(*bytes)), list.text);
    if (!outlines) return Status::failure(aboutSubject(file, outlines.message()));
    for (xml::OpmlOutline& outline : *outlines) {
        if (std::optional<std::string> why = whyNoFeed(outline.xmlUrl))
            return Status::failure(file + ":" + std::to_string(outline.line) + ": the xmlUrl " + *why);
        // A subscription list may come from anyone: it names no local file.
        if (!xml::isWebFeedUrl(outline.xmlUrl))
            return Status::failure(file + ":" + std::to_string(outline.line) + ": the xmlUrl '" +
                                   text::toValidUtf8(outline.xmlUrl) + "' is not an http or https URL");
        out.push_back({std::move(outline.xmlUrl), list.isPubMed});
    }
    return Status::success();
}

}  // namespace

Result<std::vector<FeedArgument>> expandFeedLists(std::span<const FeedArgument> feeds, std::uint64_t maxSize) {
    std::vector<FeedArgument> expanded;
    for (const FeedArgument& feed : feeds) {
        if (!feed.isList) {
            expanded.push_back(feed);
            continue;
        }
        Status read = readList(feed, maxSize, expanded);
        if (!read) return Failure{read.message(), FailureKind::usage};
    }
    return expanded;
}

}  // namespace feedbib
