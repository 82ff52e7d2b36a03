// Where records go: an output that takes each record whole. Standard
// output and standard error write with write(2), unbuffered, and say
// whether they are a terminal; a string output keeps the bytes for tests
// and fuzzing.
#pragma once

#include "base/platform_error.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::io {

// What an output raises when it is a pipe whose reader has gone (EPIPE):
// the way a filter's output ends ("feedbib ... | head"), told apart from
// the failures that lose bytes a reader waits for (a full disk).
class ReaderGone : public base::PlatformError {
public:
    using base::PlatformError::PlatformError;
};

class Output {
public:
    virtual ~Output() = default;
    // Writes all the bytes before returning; raises PlatformError when they
    // cannot be written, ReaderGone when nobody reads them any more.
    virtual void write(std::string_view bytes) = 0;
    // The width of the terminal the output is, in columns; nothing when it
    // is no terminal.
    virtual std::optional<int> terminalColumns() const { return std::nullopt; }
};

// A file descriptor of the process: standard output unless told otherwise.
class StandardOutput final : public Output {
public:
    explicit StandardOutput(int fd = 1) : fd_(fd) {}
    void write(std::string_view bytes) override;
    // 80 for a terminal that does not say.
    std::optional<int> terminalColumns() const override;

private:
    int fd_;
};

class StringOutput final : public Output {
public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

}  // namespace feedbib::io
