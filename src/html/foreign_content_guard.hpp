// The safety bound around every reading of markup by gumbo: gumbo fails
// assertions, and so aborts the process, on some MathML and SVG content
// (inside tables among others). Markup that holds such content is read in
// a child process (isolated_call.hpp), and read again without its foreign
// elements if the child dies. Relies on isolated_call; knows nothing of
// what the reading gives.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::platform {

using MarkupReading = std::function<std::optional<std::string>(std::string_view html)>;

// What `read` gives for the markup: read here when the markup opens no
// MathML or SVG content; otherwise in a child process, then, if the child
// does not finish, read there again with the MathML and SVG elements as
// plain spans. Nothing when the reading gives nothing or no child finishes.
std::optional<std::string> readGuardedFromForeignContent(std::string_view html, const MarkupReading& read);

}  // namespace feedbib::platform
