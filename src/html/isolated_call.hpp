// Running a piece of work that may abort the process (a library's failed
// assertion) in a child process of its own, so that only the child dies.
// Relies on fork(2) and a pipe.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace feedbib::platform {

// The text the work gives, computed in a forked child whose standard error
// is discarded; nothing when the work gives nothing, when the child does
// not finish normally, or when no child can be made.
std::optional<std::string> runIsolated(const std::function<std::optional<std::string>()>& work);

}  // namespace feedbib::platform
