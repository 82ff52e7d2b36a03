// Inline tags that arrive as text: a title that a feed marks as plain text
// (an Atom title of type="text") or escapes once too often still holds
// "<i>in situ</i>" or "MoS<sub>2</sub>", meant as markup. Read them as the
// styles they name. Internal to citation mode; relies on styled text.
#pragma once

#include "text/styled_text.hpp"

namespace feedbib::profiles {

// The text with each pair of literal <i>, <em>, <b>, <strong>, <sub> and
// <sup> tags (any letter case, no attributes) taken as the style it names,
// added to the styles of the run it stands in. A pair opens and closes
// within one run and nests properly; a tag without its partner stays
// text, as does anything else between "<" and ">".
void readLiteralTags(text::StyledText& text);

}  // namespace feedbib::profiles
