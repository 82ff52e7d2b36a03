// Fuzz target: the HTML reader on arbitrary bytes. Whatever the markup,
// it must not crash and must give the same answer twice; for valid UTF-8,
// which is all that the conversion ever hands it, a text it gives must be
// valid UTF-8 too. The readings of one parse show the same text, and the
// styled text from the second line on holds the words of that line on.
#include "record_checks.hpp"
#include "slow_input_watch.hpp"

#include "html/html_text.hpp"
#include "html/shown_text.hpp"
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
        std::optional<feedbib::html::ShownText> shown = feedbib::html::ShownText::read(markup);
        require(shown.has_value() == text.has_value(), "the readings of one parse disagree on whether the markup reads");
        if (shown) {
            require(shown->text() == *text, "the shown text is not the text of the HTML reader");
            std::size_t lineEnd = text->find('\n');
            if (lineEnd != std::string::npos) {
                std::string rest;
                for (const feedbib::text::StyledRun& run : shown->styled(lineEnd + 1)) rest += run.text;
                std::string words;
                bool blank = false;
                for (char c : text->substr(lineEnd + 1)) {
                    bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
                    if (!white && blank && !words.empty()) words += ' ';
                    if (!white) words += c;
                    blank = white;
                }
                require(rest == words, "the styled text after the first line holds other words than the text");
            }
        }
    } catch (const std::exception& failure) {
        require(false, std::string("exception in the HTML reader: ") + failure.what());
    }
    return 0;
}
