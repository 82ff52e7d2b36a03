// Reading HTML as plain text: the text a browser shows for a fragment of
// markup. Relies on gumbo, an HTML5 parser; nothing of it is visible here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

// The plain text that the UTF-8 markup shows, or nothing when it cannot be
// read. Nothing is fetched or run.
std::optional<std::string> htmlToText(std::string_view html);

}  // namespace feedbib::html
