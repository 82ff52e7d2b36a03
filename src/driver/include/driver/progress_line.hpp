// One line on the terminal of standard error that shows how a run of many
// feeds goes ("feedbib: 12 of 40 feeds done, 1 failed, 3.4 MB", and with
// registry lookups ", 140 of 240 lookups"),
// rewritten in place a few times a second while the run goes on and
// cleared at the end, so that nothing of it stays on the terminal.
// Whatever else is written to that terminal (citation mode's failures,
// entries when standard output is the same terminal) goes through an
// output from guard(), which clears the line before it writes. Relies on a
// thread of its own and on the io folder's outputs.
#pragma once

#include "io/output.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace feedbib {

class ProgressLine {
public:
    // Draws on `terminal`, `columns` wide, for a run of `feeds` feeds.
    // On a `plain` terminal (TERM=dumb) no escape code is written: the
    // line is redrawn after a carriage return and blanked with spaces.
    ProgressLine(io::Output& terminal, std::size_t feeds, int columns, bool plain = false);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    // Clears the line, as finish() does.
    ~ProgressLine();

    // A feed of the run is done, read or failed.
    void feedDone(bool failed);

    // While it lives, the line counts the bytes that `bytesLoaded` gives;
    // the last count stays once it goes.
    class Watch {
    public:
        explicit Watch(ProgressLine* line, bool lookups = false) : line_(line), lookups_(lookups) {}
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        ~Watch();

    private:
        ProgressLine* line_;
        bool lookups_;
    };
    [[nodiscard]] std::unique_ptr<Watch> watchBytes(std::function<std::uint64_t()> bytesLoaded);
    // While it lives, the line shows the lookups that `lookups` gives:
    // those ended, and those started.
    [[nodiscard]] std::unique_ptr<Watch> watchLookups(std::function<std::pair<std::size_t, std::size_t>()> lookups);

    // An output that writes to `out`, the line cleared first, so that the
    // bytes stand on their own lines; the line comes back at the next turn.
    // Raises what `out` raises.
    std::unique_ptr<io::Output> guard(io::Output& out);

    // Clears the line for good: nothing is drawn after.
    void finish();

    // The text of the line for these counts, at most `columns` - 1 wide;
    // the lookups shown when any was started.
    static std::string text(std::size_t done, std::size_t failed, std::size_t feeds, std::uint64_t bytes, int columns,
                            std::pair<std::size_t, std::size_t> lookups = {});

private:
    class Guarded;
    void run();
    void clearLocked();
    void writeLocked(std::string_view bytes);
    void drawLocked(std::string line);

    io::Output& terminal_;
    const std::size_t feeds_;
    const int columns_;
    const bool plain_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    std::uint64_t bytes_ = 0;
    std::function<std::uint64_t()> bytesLoaded_;
    std::pair<std::size_t, std::size_t> lookups_;
    std::function<std::pair<std::size_t, std::size_t>()> lookupsCount_;
    std::string drawn_;  // the text on the terminal now; empty when none
    bool stopped_ = false;
    bool broken_ = false;  // the terminal could not be written
    std::thread thread_;
};

}  // namespace feedbib
