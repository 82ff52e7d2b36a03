// The exit statuses of the program, and the one a failure of each kind
// ends a run with. Relies on the failure convention.
#pragma once

#include "base/result.hpp"

namespace feedbib {

enum class ExitStatus {
    success = 0,  // every feed was converted
    failed = 1,   // a feed, an output or the run itself failed
    usage = 2,    // the command line (or a file it names to read first) cannot be run
};

constexpr ExitStatus exitStatusOf(FailureKind kind) {
    return kind == FailureKind::usage ? ExitStatus::usage : ExitStatus::failed;
}

constexpr int exitCode(ExitStatus status) { return static_cast<int>(status); }

}  // namespace feedbib
