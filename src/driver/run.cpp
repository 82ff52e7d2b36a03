#include "driver/run.hpp"

#include "driver/cite_run.hpp"
#include "driver/command_line.hpp"
#include "driver/feed_lists.hpp"
#include "driver/feed_loop.hpp"
#include "driver/progress_line.hpp"
#include "driver/usage.hpp"
#include "load_settings.hpp"

namespace feedbib {

int runCommandLine(std::span<const std::string> words, io::Output& out, io::Output& err) {
    Result<CommandLine> line = parseCommandLine(words);
    if (!line) {
        err.write("feedbib: " + line.message() + " (see --help)\n");
        return 2;
    }
    switch (line->action) {
    case CommandLine::Action::showHelp:
        out.write(usageText());
        return 0;
    case CommandLine::Action::showVersion:
        out.write(versionText());
        return 0;
    case CommandLine::Action::convert:
        break;
    }
    // The lists of feeds are read before any feed, as part of the command
    // line.
    Result<std::vector<FeedArgument>> feeds = expandFeedLists(line->feeds, line->maxSize);
    if (!feeds) {
        err.write("feedbib: " + feeds.message() + " (see --help)\n");
        return 2;
    }
    line->feeds = std::move(*feeds);
    if (line->cite && line->feeds.empty()) {
        err.write("feedbib: no feed given (see --help)\n");
        return 2;
    }
    // A run of many feeds shows how it goes on a terminal; whatever else
    // goes to that terminal clears the line first.
    std::optional<int> columns = err.terminalColumns();
    if (line->quiet || line->feeds.size() < 2 || !columns) {
        if (line->cite) return runCitations(*line, out, err);
        return runFeeds(line->feeds, out, loadSettingsOf(*line));
    }
    ProgressLine progress(err, line->feeds.size(), *columns);
    std::unique_ptr<io::Output> guardedErr = progress.guard(err);
    std::unique_ptr<io::Output> guardedOut = progress.guard(out);
    io::Output& entries = out.terminalColumns() ? *guardedOut : out;
    const int status = line->cite ? runCitations(*line, entries, *guardedErr, &progress)
                                  : runFeeds(line->feeds, entries, loadSettingsOf(*line), &progress);
    progress.finish();
    return status;
}

}  // namespace feedbib
