// What some publishers put around an article's title in their feeds, and
// citation mode takes away: ACS's "[ASAP] " and MDPI's "Fluids, Vol. 9,
// Pages 120: " (journal, volume, pages) before it, HighWire's section
// label ("[Chemistry]") after it; and what a title is cleaned of as a
// whole: literal inline tags read as markup, HighWire's Greek words as
// the letters. Internal to citation mode; relies on styled text.
#pragma once

#include "text/styled_text.hpp"

#include <string_view>

namespace feedbib::profiles {

// The length of the decoration that starts the text; 0 when there is none.
std::size_t titleDecorationLength(std::string_view title);

// The length of the section label that ends the text, with the blank
// before it: a capitalised phrase of letters, blanks and "&,-/'" in square
// brackets, after other text ("... in Sicily [Chemistry]"); 0 when there
// is none.
std::size_t sectionLabelLength(std::string_view title);

// The title without the decoration that starts it, if any.
void removeTitleDecoration(text::StyledText& title);

// The title as a citation writes it: literal inline tags read as styles,
// the decorations before and after it gone, Greek words in braces the
// letters they name.
void tidyTitle(text::StyledText& title);

}  // namespace feedbib::profiles
