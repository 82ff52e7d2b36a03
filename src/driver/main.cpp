// The process entry: takes the arguments as UTF-8 text and runs the feeds,
// with records going to standard output.
#include "driver/feed_loop.hpp"
#include "io/output.hpp"
#include "text/text.hpp"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A closed standard output is reported by write(2) as EPIPE instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(feedbib::platform::toValidUtf8(argv[i]));
    feedbib::platform::StandardOutput out;
    try {
        return feedbib::runFeeds(arguments, out);
    } catch (...) {
        // Not even the error record could be written; standard error stays
        // silent, so the exit status is all that is left to tell.
        return 1;
    }
}
