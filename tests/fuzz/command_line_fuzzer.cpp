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
#include "option_table.hpp"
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

// Whether a word may turn citation mode on: the long name of an option
// whose row does, or short options bundled with the letter of one.
bool mayTurnCitationOn(std::string_view word) {
    for (const feedbib::OptionRow& row : feedbib::optionTable()) {
        if (row.citation != feedbib::OptionRow::Citation::turnsOn) continue;
        if (word.substr(0, row.name.size()) == row.name) return true;
        if (row.letter != 0 && word.size() > 1 && word[0] == '-' && word[1] != '-' &&
            word.find(row.letter) != std::string_view::npos)
            return true;
    }
    return false;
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
            // Any word: a "--" may be the value of an option before it
            // ("--feeds --") rather than the end of the options.
            for (const std::string& word : words) named = named || mayTurnCitationOn(word);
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
