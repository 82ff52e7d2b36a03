// One run of the program, from the words of its command line to its exit
// status: the command line parsed first, then help, the version, a usage
// error or the feeds converted. Relies on the rest of the driver.
#pragma once

#include "base/exit_status.hpp"
#include "io/output.hpp"

#include <span>
#include <string>

namespace feedbib {

// Records and entries go to `out`; usage errors (and, in citation mode,
// failures of feeds) to `err`. Returns the exit status: success when every
// feed was converted, failed when one failed, usage for a usage error. Raises only when
// the error record of a failure cannot be written either.
ExitStatus runCommandLine(std::span<const std::string> words, io::Output& out, io::Output& err);

}  // namespace feedbib
