// Error records: a failure reported in the output as a BibTeX article with
// the key error and a title that begins "*** ERROR ***".
#pragma once

#include "io/output.hpp"

#include <string_view>

namespace feedbib {

// Writes "@article{error,\ntitle = {*** ERROR *** message}}" in one write,
// with nothing after the closing braces. The message is written unchanged
// but for bytes that are not UTF-8, which become U+FFFD.
void writeError(std::string_view message, platform::Output& out);

}  // namespace feedbib
