// The bibliography formats citations are written in, and their names on
// the command line. Relies only on the standard library.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace feedbib::writers {

enum class OutputFormat { bibtex, biblatex, cslJson, ris };

// The format a name stands for: "bibtex", "biblatex", "csl-json" or
// "ris", in any ASCII letter case; nothing for any other name.
std::optional<OutputFormat> outputFormatNamed(std::string_view name);

// The format's name as outputFormatNamed reads it, in lower case.
std::string_view outputFormatName(OutputFormat format);

// Every format's name, in the order above.
std::span<const std::string_view> outputFormatNames();

}  // namespace feedbib::writers
