// Page ranges as publishers write them: "101-110", "101–110" (an en
// dash), "e1234", "S12", as the feed readers and the publisher profiles
// find them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::record {

struct PageRange {
    std::string first;
    std::string last;  // empty for a single page or an article number
};

// The first and last page the text gives: one page, or two joined by a
// hyphen or an en dash (blanks around it allowed). A page is letters and
// digits holding at least one digit. Nothing for anything else, "n/a"
// among them.
std::optional<PageRange> parsePageRange(std::string_view text);

// True when the text is one page or article number as parsePageRange
// reads it ("56", "e1234", "S12").
bool isPageText(std::string_view text);

}  // namespace feedbib::record
