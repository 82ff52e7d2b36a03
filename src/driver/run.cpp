#include "driver/run.hpp"

#include "driver/cite_run.hpp"
#include "driver/command_line.hpp"
#include "driver/feed_lists.hpp"
#include "driver/feed_loop.hpp"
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
    if (line->cite) return runCitations(*line, out, err);
    return runFeeds(line->feeds, out, loadSettingsOf(*line));
}

}  // namespace feedbib
