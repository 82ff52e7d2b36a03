// Paths of child steps with positions, such as "/rss[1]/channel[1]/item":
// the part of XPath that selecting items from a stream needs.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace feedbib::platform {

struct PathStep {
    std::string_view name;  // borrowed from the path
    int position = 0;  // 0 when the step has no position
};

// Parses "/a[1]/b[2]/c" into its steps: element names in no namespace,
// every step but the last with a position. Nothing for any other form.
std::optional<std::vector<PathStep>> parsePath(std::string_view path);

}  // namespace feedbib::platform
