/*
 * Translates between output formats and their names through two parallel tables: finding a format
 * scans the names ignoring ASCII case, while finding a name indexes directly.
 */
#include "writers/output_format.hpp"

#include "text/ascii.hpp"

#include <cstddef>

namespace feedbib::writers {

namespace {

constexpr std::string_view names[] = {"bibtex", "biblatex", "csl-json", "ris"};
// Entry i belongs to names[i]. outputFormatName indexes names by the enumerator's value, so the
// enumerators must keep this order too.
constexpr OutputFormat formats[] = {OutputFormat::bibtex, OutputFormat::biblatex, OutputFormat::cslJson, OutputFormat::ris};

}  // namespace

std::optional<OutputFormat> outputFormatNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (text::equalsIgnoringAsciiCase(name, names[i])) return formats[i];
    return std::nullopt;
}

std::string_view outputFormatName(OutputFormat format) { return names[static_cast<std::size_t>(format)]; }

std::span<const std::string_view> outputFormatNames() { return names; }

}  // namespace feedbib::writers
