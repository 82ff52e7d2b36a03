// What some publishers put before an article's title in their feeds, and
// citation mode takes away: ACS's "[ASAP] " and MDPI's "Fluids, Vol. 9,
// Pages 120: " (journal, volume, pages). Internal to citation mode; relies
// on styled text.
#pragma once

#include "html/styled_text.hpp"

#include <string_view>

namespace feedbib::reading {

// The length of the decoration that starts the text; 0 when there is none.
std::size_t titleDecorationLength(std::string_view title);

// The title without the decoration that starts it, if any.
void removeTitleDecoration(html::StyledText& title);

}  // namespace feedbib::reading
