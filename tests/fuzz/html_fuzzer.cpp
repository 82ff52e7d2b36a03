// Fuzz target: the HTML reader on arbitrary bytes. Whatever the markup,
// it must not crash and must give the same answer twice; for valid UTF-8,
// which is all that the conversion ever hands it, a text it gives must be
// valid UTF-8 too.
#include "record_checks.hpp"
#include "slow_input_watch.hpp"

#include "html/html_text.hpp"
#include "text/text.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using feedbib::fuzz::require;
    std::string_view markup(reinterpret_cast<const char*>(data), size);
    feedbib::fuzz::SlowInputWatch watch(size);
    try {
        std::optional<std::string> text = feedbib::html::htmlToText(markup);
        if (text && feedbib::text::isValidUtf8(markup))
            require(feedbib::text::isValidUtf8(*text), "the HTML reader gives text that is not valid UTF-8");
        require(feedbib::html::htmlToText(markup) == text, "the HTML reader gives different answers for the same markup");
    } catch (const std::exception& failure) {
        require(false, std::string("exception in the HTML reader: ") + failure.what());
    }
    return 0;
}
