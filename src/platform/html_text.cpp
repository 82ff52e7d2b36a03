#include "platform/html_text.hpp"

namespace feedbib::platform {

// Placeholder until the reader lands: gives nothing, so the markup stays.
std::optional<std::string> htmlToText(std::string_view) { return std::nullopt; }

}  // namespace feedbib::platform
