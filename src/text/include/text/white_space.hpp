// ASCII white space (blank, tab, line feed, carriage return, form feed,
// vertical tab), the white space that formats such as JSON and BibTeX
// separate their tokens with, and text with its runs of it made one.
// Relies only on the standard library.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::text {

constexpr bool isAsciiWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text with every run of ASCII white space made one blank, and none
// left at either end.
std::string collapsedWhiteSpace(std::string_view text);

}  // namespace feedbib::text
