// Markup read as styled text: the words a title or an abstract shows, as
// runs that keep the inline emphasis a citation wants to carry over
// (italic, bold, subscript, superscript). Relies on gumbo, behind the same
// parse and the same safety bounds as htmlToText.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::html {

// A bit set of inline styles.
enum Style : unsigned {
    plain = 0,
    italic = 1u << 0,       // <i>, <em>
    bold = 1u << 1,         // <b>, <strong>
    subscript = 1u << 2,    // <sub>
    superscript = 1u << 3,  // <sup>
};

// Text in one set of styles.
struct StyledRun {
    std::string text;  // UTF-8
    unsigned styles = plain;
    bool operator==(const StyledRun&) const = default;
};

using StyledText = std::vector<StyledRun>;

// The UTF-8 markup as one paragraph of styled runs: tags other than the
// inline styles give their text, every run of white space (line breaks
// included) is one blank, none at either end, neighbouring runs of the same
// styles are merged; references are decoded. Nothing when the markup
// cannot be read.
std::optional<StyledText> htmlToStyledText(std::string_view html);

}  // namespace feedbib::html
