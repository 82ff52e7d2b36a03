#include "driver/run.hpp"

#include "driver/cite_run.hpp"
#include "driver/command_line.hpp"
#include "driver/feed_lists.hpp"
#include "driver/feed_loop.hpp"
#include "driver/progress_line.hpp"
#include "driver/usage.hpp"
#include "load_settings.hpp"
#include "message.hpp"

#include <cstdlib>
#include <string_view>

namespace feedbib {

ExitStatus runCommandLine(std::span<const std::string> words, io::Output& out, io::Output& err) {
    Result<CommandLine> line = parseCommandLine(words);
    if (!line) {
        sayUsage(err, line.message());
        return ExitStatus::usage;
    }
    switch (line->action) {
    case CommandLine::Action::showHelp:
        out.write(usageText());
        return ExitStatus::success;
    case CommandLine::Action::showVersion:
        out.write(versionText());
        return ExitStatus::success;
    case CommandLine::Action::convert:
        break;
    }
    // The lists of feeds are read before any feed, as part of the command
    // line.
    Result<std::vector<FeedArgument>> feeds = expandFeedLists(line->feeds, line->maxSize);
    if (!feeds) {
        say(err, feeds.message());
        return exitStatusOf(feeds.kind());
    }
    line->feeds = std::move(*feeds);
    if (line->cite && line->feeds.empty()) {
        sayUsage(err, "no feed given");
        return ExitStatus::usage;
    }
    // A run of many feeds shows how it goes on a terminal; whatever else
    // goes to that terminal clears the line first.
    std::optional<int> columns = err.terminalColumns();
    if (line->quiet || line->feeds.size() < 2 || !columns) {
        if (line->cite) return runCitations(*line, out, err);
        return runFeeds(line->feeds, out, loadSettingsOf(*line));
    }
    // A terminal that says it is dumb gets no escape code.
    const char* terminal = std::getenv("TERM");
    const bool plain = terminal != nullptr && std::string_view(terminal) == "dumb";
    ProgressLine progress(err, line->feeds.size(), *columns, plain);
    std::unique_ptr<io::Output> guardedErr = progress.guard(err);
    std::unique_ptr<io::Output> guardedOut = progress.guard(out);
    io::Output& entries = out.terminalColumns() ? *guardedOut : out;
    const ExitStatus status = line->cite ? runCitations(*line, entries, *guardedErr, &progress)
                                  : runFeeds(line->feeds, entries, loadSettingsOf(*line), &progress);
    progress.finish();
    return status;
}

}  // namespace feedbib
