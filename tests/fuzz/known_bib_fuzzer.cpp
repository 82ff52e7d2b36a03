// Fuzz target: the reader of the user's .bib files (--known, --update) on
// any bytes. Checks that it ends, in time linear in the input (see
// slow_input_watch.hpp), and that every message it gives, warning or
// failure, names the file, is valid UTF-8 and holds no control character
// (so that text of the file cannot reach the terminal raw); that it gives
// at most 20 warnings; that what it reads is valid UTF-8; and that every
// URL of an entry without a DOI is among the URLs.
#include "record_checks.hpp"
#include "slow_input_watch.hpp"

#include "bibtex/known_entries.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

using feedbib::fuzz::require;
namespace text = feedbib::text;

void requireShown(const std::string& message) {
    require(message.rfind("refs.bib", 0) == 0, "a message does not name the file: " + message);
    require(text::isValidUtf8(message), "a message is not valid UTF-8");
    for (char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        require(byte >= 0x20 && byte != 0x7F, "a message holds a control character");
    }
}

void requireText(const std::vector<std::string>& values, const char* what) {
    for (const std::string& value : values) require(text::isValidUtf8(value), std::string(what) + " is not valid UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        feedbib::fuzz::SlowInputWatch watch(size);
        feedbib::Result<feedbib::bibtex::KnownEntries> entries = feedbib::bibtex::parseKnownEntries(bytes, "refs.bib");
        if (!entries) {
            requireShown(entries.message());
            return 0;
        }
        require(entries->warnings.size() <= 20, "more than 20 warnings");
        for (const std::string& warning : entries->warnings) requireShown(warning);
        requireText(entries->keys, "a key");
        requireText(entries->dois, "a DOI");
        requireText(entries->urls, "a URL");
        for (const std::string& url : entries->urlsWithoutDoi)
            require(std::find(entries->urls.begin(), entries->urls.end(), url) != entries->urls.end(),
                    "a URL without a DOI is not among the URLs");
    } catch (const std::exception& failure) {
        require(false, std::string("exception while reading a .bib file: ") + failure.what());
    }
    return 0;
}
