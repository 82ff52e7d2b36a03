/*
 * Keeps a line of running totals on a terminal while feeds load. A thread started by the
 * constructor wakes at intervals, reads the watched callbacks and redraws the line when its text
 * has changed. Other output to that terminal goes through a wrapper that erases the line first.
 * One mutex covers the counts, the callbacks and drawn_, the text now on screen; the methods
 * ending in Locked expect their caller to hold it.
 */
#include "driver/progress_line.hpp"

#include "message.hpp"

#include <chrono>
#include <cstdio>

namespace feedbib {

namespace {

// Back to the start of the line, and everything on it after there erased.
constexpr std::string_view toStart = "\r";
constexpr std::string_view eraseToEnd = "\x1b[K";

constexpr auto redrawEvery = std::chrono::milliseconds(100);

// Units are decimal: 999 gives "999 B", 1500 "1.5 kB" and 2000000 "2.0 MB".
std::string bytesText(std::uint64_t bytes) {
    char text[32];
    if (bytes < 1000)
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (bytes < 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1e3);
    else if (bytes < 1000 * 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1e9);
    return text;
}

}  // namespace

class ProgressLine::Guarded final : public io::Output {
public:
    Guarded(ProgressLine& line, io::Output& out) : line_(line), out_(out) {}
    void write(std::string_view bytes) override {
        // Held across both steps, so that the thread cannot redraw between the clearing and the
        // write.
        std::lock_guard lock(line_.mutex_);
        line_.clearLocked();
        out_.write(bytes);
    }
    std::optional<int> terminalColumns() const override { return out_.terminalColumns(); }

private:
    ProgressLine& line_;
    io::Output& out_;
};

ProgressLine::ProgressLine(io::Output& terminal, std::size_t feeds, int columns, bool plain)
    : terminal_(terminal), feeds_(feeds), columns_(columns), plain_(plain) {
    thread_ = std::thread([this] { run(); });
}

ProgressLine::~ProgressLine() { finish(); }

std::string ProgressLine::text(std::size_t done, std::size_t failed, std::size_t feeds, std::uint64_t bytes,
                               int columns, std::pair<std::size_t, std::size_t> lookups) {
    std::string line = std::string(messagePrefix) + std::to_string(done) + " of " + std::to_string(feeds) + " feeds done, " +
                       std::to_string(failed) + " failed, " + bytesText(bytes);
    if (lookups.second > 0)
        line += ", " + std::to_string(lookups.first) + " of " + std::to_string(lookups.second) + " lookups";
    // The last column left free, so that the terminal never wraps.
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    // 80 columns leave 79 characters; a width of 1 or less leaves an empty text, which run() does
    // not draw.
    if (line.size() > room) line.resize(room);
    return line;
}

void ProgressLine::feedDone(bool failed) {
    std::lock_guard lock(mutex_);
    ++done_;
    if (failed) ++failed_;
}

// One last read before the callback is dropped keeps the final total on the line after the watch
// ends. Callbacks run under the mutex, here and in run(), so a slow one holds up feedDone() and
// guarded output.
ProgressLine::Watch::~Watch() {
    std::lock_guard lock(line_->mutex_);
    if (lookups_) {
        if (line_->lookupsCount_) line_->lookups_ = line_->lookupsCount_();
        line_->lookupsCount_ = nullptr;
        return;
    }
    if (line_->bytesLoaded_) line_->bytes_ = line_->bytesLoaded_();
    line_->bytesLoaded_ = nullptr;
}

std::unique_ptr<ProgressLine::Watch> ProgressLine::watchLookups(
    std::function<std::pair<std::size_t, std::size_t>()> lookups) {
    std::lock_guard lock(mutex_);
    lookupsCount_ = std::move(lookups);
    return std::make_unique<Watch>(this, true);
}

std::unique_ptr<ProgressLine::Watch> ProgressLine::watchBytes(std::function<std::uint64_t()> bytesLoaded) {
    std::lock_guard lock(mutex_);
    bytesLoaded_ = std::move(bytesLoaded);
    return std::make_unique<Watch>(this);
}

std::unique_ptr<io::Output> ProgressLine::guard(io::Output& out) { return std::make_unique<Guarded>(*this, out); }

void ProgressLine::writeLocked(std::string_view bytes) {
    if (broken_) return;
    try {
        terminal_.write(bytes);
    } catch (const std::exception&) {
        // A failed write ends only the display: later draws and clears write nothing, and the run
        // goes on.
        broken_ = true;
    }
}

void ProgressLine::clearLocked() {
    if (drawn_.empty()) return;
    if (plain_)
        writeLocked(std::string(toStart) + std::string(drawn_.size(), ' ') + std::string(toStart));
    else
        writeLocked(std::string(toStart) + std::string(eraseToEnd));
    drawn_.clear();
}

void ProgressLine::drawLocked(std::string line) {
    if (plain_) {
        // Blanks over what is left of a longer line before.
        const std::size_t left = drawn_.size() > line.size() ? drawn_.size() - line.size() : 0;
        // A 57-character line after one of 60 gets 3 blanks; drawn_ then holds just the 57, enough
        // for the next clearing.
        writeLocked(std::string(toStart) + line + std::string(left, ' '));
    } else {
        writeLocked(std::string(toStart) + line + std::string(eraseToEnd));
    }
    drawn_ = std::move(line);
}

void ProgressLine::run() {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex and yields true only once stopped_ is set, so each timeout is a
    // redraw. The first comes after 100 ms.
    while (!wake_.wait_for(lock, redrawEvery, [this] { return stopped_; })) {
        if (bytesLoaded_) bytes_ = bytesLoaded_();
        if (lookupsCount_) lookups_ = lookupsCount_();
        std::string line = text(done_, failed_, feeds_, bytes_, columns_, lookups_);
        // Clearing empties drawn_, so after other output the line comes back even with unchanged
        // counts.
        if (line == drawn_ || line.empty()) continue;
        drawLocked(std::move(line));
    }
}

void ProgressLine::finish() {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        stopped_ = true;
    }
    wake_.notify_all();
    // Joined with the mutex free, since run() must take it again to see stopped_ and return. With
    // the thread gone, nothing can redraw after the last clearing.
    thread_.join();
    std::lock_guard lock(mutex_);
    clearLocked();
}

}  // namespace feedbib
