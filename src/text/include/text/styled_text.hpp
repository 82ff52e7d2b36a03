// Styled text: the words a title or an abstract shows, as runs that keep
// the inline emphasis a citation carries over (italic, bold, subscript,
// superscript). The html folder reads markup into it, the record holds
// it and the writers write it. Relies only on the standard library.
#pragma once

#include <string>
#include <vector>

namespace feedbib::text {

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

}  // namespace feedbib::text
