// The process entry: takes the arguments as UTF-8 text and runs them, with
// records going to standard output and usage errors to standard error.
#include "driver/run.hpp"
#include "io/descriptors.hpp"
#include "io/output.hpp"
#include "io/standard_descriptors.hpp"
#include "signal_notice.hpp"
#include "text/text.hpp"

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // A standard descriptor the process was started without stays taken,
    // so that no file of the run becomes standard error.
    feedbib::io::holdStandardDescriptors();
    // A closed standard output is reported by write(2) as EPIPE instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Many feeds at once need many descriptors; the loader holds itself
    // to whatever limit there is.
    feedbib::io::raiseOpenFileLimit();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(feedbib::text::toValidUtf8(argv[i]));
    feedbib::io::StandardOutput out(STDOUT_FILENO);
    feedbib::io::StandardOutput err(STDERR_FILENO);
    // A run that a signal ends says so, and still ends by it.
    const std::optional<int> columns = err.terminalColumns();
    const char* terminal = std::getenv("TERM");
    feedbib::sayWhenStoppedBySignal(columns.has_value(), terminal != nullptr && std::string_view(terminal) == "dumb",
                                    columns.value_or(0));
    try {
        return feedbib::exitCode(feedbib::runCommandLine(arguments, out, err));
    } catch (...) {
        // Not even the error record could be written; the exit status is
        // all that is left to tell.
        return feedbib::exitCode(feedbib::ExitStatus::failed);
    }
}
