// Styled text written with its styles as tags ("CO<sub>2</sub>"), in one
// fixed order, for tests that compare readings of titles and abstracts
// as strings.
#pragma once

#include "text/styled_text.hpp"

#include <string>
#include <utility>

namespace feedbib::html {

using text::StyledText;
using text::StyledRun;


inline std::string describeStyled(const StyledText& text) {
    static constexpr std::pair<unsigned, const char*> tags[] = {
        {text::italic, "i"}, {text::bold, "b"}, {text::subscript, "sub"}, {text::superscript, "sup"}};
    std::string out;
    for (const StyledRun& run : text) {
        std::string open, close;
        for (auto [style, tag] : tags) {
            if ((run.styles & style) == 0) continue;
            open += std::string("<") + tag + ">";
            close = std::string("</") + tag + ">" + close;
        }
        out += open + run.text + close;
    }
    return out;
}

}  // namespace feedbib::html
