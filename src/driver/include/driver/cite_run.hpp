// Citation mode's run: the user's bibliography files read first (--known,
// --update), then every feed in order, each item that is not already known
// written as one entry, in the format the command line and the file ask
// for, to standard output, an -o file or the --update file. A feed that
// fails is reported on standard error as one line, "feedbib: ARGUMENT:
// WHY", and the run goes on. Relies on the io, xml, reading, record,
// enrich, store and formats folders.
#pragma once

#include "base/exit_status.hpp"
#include "driver/command_line.hpp"
#include "driver/progress_line.hpp"
#include "io/output.hpp"

namespace feedbib {

// Runs the command line's feeds in citation mode. Returns the exit status:
// success when every feed was read, failed when one failed or the output
// could not be written, usage when a --known or --update file cannot be
// read or parsed or --format contradicts the output file (nothing is then
// read or written). Raises only when standard error cannot be written
// either.
// `progress`, when given, is told of each feed.
ExitStatus runCitations(const CommandLine& line, io::Output& out, io::Output& err, ProgressLine* progress = nullptr);

}  // namespace feedbib
