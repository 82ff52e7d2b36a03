/*
 * Splits a path at its slashes into steps, each with an optional bracketed position, and returns
 * nullopt at the first part that does not fit; the names are views into the caller's text, which
 * must outlive the result.
 */
#include "xml_path.hpp"

#include <charconv>

namespace feedbib::platform {

std::optional<std::vector<PathStep>> parsePath(std::string_view path) {
    std::vector<PathStep> steps;
    if (path.empty() || path.front() != '/') return std::nullopt;
    path.remove_prefix(1);
    while (true) {
        std::size_t end = path.find('/');
        std::string_view step = path.substr(0, end);
        PathStep parsed;
        std::size_t open = step.find('[');
        parsed.name = step.substr(0, open);
        if (open != std::string_view::npos) {
            std::string_view number = step.substr(open + 1);
            if (number.size() < 2 || number.back() != ']') return std::nullopt;
            number.remove_suffix(1);
            auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed.position);
            // A number too large for int sets ec, and trailing characters, as in "[1x]", leave
            // last short of the end. An explicit "[0]" is refused, so position 0 can only mean
            // that none was written.
            if (ec != std::errc() || last != number.data() + number.size() || parsed.position < 1)
                return std::nullopt;
        }
        // The empty name also rules out "/", "//a" and a trailing slash.
        if (parsed.name.empty() || parsed.name.find_first_of("*:@()=") != std::string_view::npos) return std::nullopt;
        steps.push_back(parsed);
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    // Every step before the last must pick one node.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].position == 0) return std::nullopt;
    return steps;
}

}  // namespace feedbib::platform
