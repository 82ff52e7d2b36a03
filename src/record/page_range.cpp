/*
 * Cuts the trimmed text at a dash, if it holds one, and hands each resulting part to isPageText,
 * so a single page and both ends of a range pass the same test.
 */
#include "record/page_range.hpp"

#include "record/text_scan.hpp"

#include <algorithm>

namespace feedbib::record {

bool isPageText(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); }) &&
           std::any_of(text.begin(), text.end(), isAsciiDigit);
}

std::optional<PageRange> parsePageRange(std::string_view text) {
    text = trimmedText(text);
    static constexpr std::string_view dashes[] = {"\xE2\x80\x93", "-"};  // en dash, hyphen
    for (std::string_view dash : dashes) {
        std::size_t at = text.find(dash);
        if (at == std::string_view::npos) continue;
        std::string_view first = trimmedText(text.substr(0, at));
        std::string_view last = trimmedText(text.substr(at + dash.size()));
        // An empty side fails here, and so does a second dash, which stays inside one half: "101-"
        // and "1-2-3" both give nothing.
        if (!isPageText(first) || !isPageText(last)) return std::nullopt;
        return PageRange{std::string(first), std::string(last)};
    }
    if (!isPageText(text)) return std::nullopt;
    return PageRange{std::string(text), {}};
}

}  // namespace feedbib::record
