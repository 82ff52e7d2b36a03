// A bound on how deep markup nests before the HTML parser sees it. The
// tree builder looks through its stack of open elements at most tags, and
// rebuilds every open formatting element after a block closes them, so
// deep markup costs it time that grows with the square of its size. As a
// browser's tree builder does (Chromium's stops nesting at 512 levels),
// elements deeper than the cap are kept but hold nothing: their content
// goes to the element at the cap, so every text still shows, in its order.
// An applet element, which shows as its content, holds what lies past the
// cap, so that the tree builder's searches for an open paragraph stop there.
// Formatting elements (b, i, font, a...), which shape no text, are dropped
// once many are open. The depth is followed by a light reading of the
// tags that knows void and raw-text elements and paragraphs that close
// one another, not by the tree builder itself. A tag keeps its first 1000
// attributes: the parser looks for the duplicates of each attribute among
// those before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

inline constexpr std::size_t maxMarkupDepth = 512;
inline constexpr std::size_t maxOpenFormattingElements = 16;
inline constexpr std::size_t maxTagAttributes = 1000;

// The markup rewritten within the bounds, or nothing when it is within
// them as it stands.
std::optional<std::string> capNesting(std::string_view html);

}  // namespace feedbib::html
