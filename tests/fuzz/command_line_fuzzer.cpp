// Fuzz target: the command line and the one voice of its messages. The
// input is the words of a command line, split at NUL bytes and made valid
// UTF-8 as the process entry makes them. It checks what holds for every
// command line: parsing never raises; a usage error, written as the
// program writes it, is exactly one line that starts with "feedbib: " and
// holds no control character, whatever the words held; citation mode is on
// only when a word before "--" names --cite or an option that implies it;
// and every feed of the parsed line is one of the words, in their order.
#include "record_checks.hpp"

#include "driver/command_line.hpp"
#include "message.hpp"
#include "text/text.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using feedbib::fuzz::require;
namespace text = feedbib::text;

std::vector<std::string> wordsOf(std::string_view bytes) {
    std::vector<std::string> words;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        words.push_back(text::toValidUtf8(bytes.substr(0, end)));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    return words;
}

bool isOneQuietLine(std::string_view line) {
    if (line.substr(0, 9) != "feedbib: " || line.empty() || line.back() != '\n') return false;
    line.remove_suffix(1);
    for (std::size_t at = 0; at < line.size();) {
        const text::CodePoint point = text::decodeAt(line, at);
        if (point.value < 0x20 || (point.value >= 0x7f && point.value < 0xa0) || point.value == 0x2028 ||
            point.value == 0x2029)
            return false;
        at += point.length;
    }
    return text::isValidUtf8(line);
}

// Whether a word may turn citation mode on: a long option that does, or
// short options bundled with -o.
bool mayTurnCitationOn(std::string_view word) {
    for (std::string_view name : {"--cite", "--known", "--update", "--output", "--format", "--enrich"})
        if (word.substr(0, name.size()) == name) return true;
    return word.size() > 1 && word[0] == '-' && word[1] != '-' && word.find('o') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = wordsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        feedbib::Result<feedbib::CommandLine> line = feedbib::parseCommandLine(words);
        if (!line) {
            require(isOneQuietLine(feedbib::messageLine(line.message() + " (see --help)")),
                    "a usage error is not one line without control characters");
            return 0;
        }
        if (line->cite) {
            bool named = false;
            for (const std::string& word : words) {
                if (word == "--") break;
                named = named || mayTurnCitationOn(word);
            }
            require(named, "citation mode is on though no word asks for it");
        }
        std::size_t next = 0;
        for (const feedbib::FeedArgument& feed : line->feeds) {
            while (next < words.size() && words[next] != feed.text && (!feed.isList || words[next].find(feed.text) == std::string::npos))
                ++next;
            require(next < words.size(), "a feed is not one of the words, in their order");
            ++next;
        }
    } catch (const std::exception& failure) {
        require(false, std::string("exception while parsing a command line: ") + failure.what());
    }
    return 0;
}
