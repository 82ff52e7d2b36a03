// Markup read as styled text (text/styled_text.hpp): the words a title or
// an abstract shows, as runs that keep the inline emphasis a citation
// wants to carry over. Relies on gumbo, behind the same parse and the same
// safety bounds as htmlToText.
#pragma once

#include "text/styled_text.hpp"

#include <optional>
#include <string_view>

namespace feedbib::html {

// What an image (<img>) shows: nothing, as a browser's rendered text has
// it, or, for a title, the text that stands for it: its alt text, or, for
// one of the glyph images ScienceDirect draws bonds with and gives no alt
// (".../entities/sbnd"), the sign it draws ("–", "=", "≡").
enum class Images { unseen, asText };

// The UTF-8 markup as one paragraph of styled runs: tags other than the
// inline styles give their text, every run of white space (line breaks
// included) is one blank, none at either end, neighbouring runs of the same
// styles are merged; references are decoded. An image shows what `images`
// says. Nothing when the markup cannot be read.
std::optional<text::StyledText> htmlToStyledText(std::string_view html, Images images);
std::optional<text::StyledText> htmlToStyledText(std::string_view html);

}  // namespace feedbib::html
