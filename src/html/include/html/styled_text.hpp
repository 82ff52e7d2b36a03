// Markup read as styled text (text/styled_text.hpp): the words a title or
// an abstract shows, as runs that keep the inline emphasis a citation
// wants to carry over. Relies on gumbo, behind the same parse and the same
// safety bounds as htmlToText.
#pragma once

#include "text/styled_text.hpp"

#include <optional>
#include <string_view>

namespace feedbib::html {

// The UTF-8 markup as one paragraph of styled runs: tags other than the
// inline styles give their text, every run of white space (line breaks
// included) is one blank, none at either end, neighbouring runs of the same
// styles are merged; references are decoded. Nothing when the markup
// cannot be read.
std::optional<text::StyledText> htmlToStyledText(std::string_view html);

}  // namespace feedbib::html
