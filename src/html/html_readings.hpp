// The two ways htmlToText and htmlToStyledText read markup, apart so that
// tests and benchmarks can hold them side by side: the parser's path (gumbo
// and the walk over its tree) and the fast paths for text that holds no
// markup at all.
#pragma once

#include "html/styled_text.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

// The text of the markup, parsed by gumbo as the content of a <div>; nothing
// only when gumbo gives no tree.
std::optional<std::string> parsedHtmlToText(std::string_view html);

// The same text for markup that can hold no element and no reference (a
// '<' only where it cannot open a tag, a comment or a declaration, an '&'
// only where it cannot start a reference), computed without the parser;
// nothing when the markup needs the parser (it may hold markup, or is not
// valid UTF-8).
std::optional<std::string> plainTextFastPath(std::string_view html);

// What htmlToStyledText gives for text that plainTextFastPath takes and
// that holds no NUL, no form feed and no zero width space (whose line
// breaks the rendered text treats apart): its words, one blank between
// two, as one plain run (none when it has no words). Nothing for any other
// text.
std::optional<text::StyledText> plainStyledFastPath(std::string_view html);

}  // namespace feedbib::html
