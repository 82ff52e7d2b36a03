// The default mode's run: for every feed in order its loading, its item
// selection and its entry records. Feeds are loaded concurrently, a few at
// a time, and converted in order as soon as each one's bytes are there, so
// the output is the same whatever the number of transfers. The first
// failure is written as an error record and ends the run; the transfers
// still running are abandoned. Relies on the io, xml and convert folders.
#pragma once

#include "base/exit_status.hpp"
#include "driver/command_line.hpp"
#include "driver/progress_line.hpp"
#include "io/feed_loader.hpp"
#include "io/output.hpp"

#include <span>

namespace feedbib {

// Converts the feeds in order, loading them within `settings`, and tells
// `progress`, when given, of each. Returns the exit status: success when
// every feed was converted, failed when a failure ended the run. Raises only when the
// error record of a failure cannot be written either.
ExitStatus runFeeds(std::span<const FeedArgument> feeds, io::Output& out, const io::LoadSettings& settings = {},
             ProgressLine* progress = nullptr);

}  // namespace feedbib
