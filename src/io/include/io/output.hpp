// Where records go: an output that takes each record whole. Standard
// output and standard error write with write(2), unbuffered, and say
// whether they are a terminal; a string output keeps the bytes for tests
// and fuzzing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedbib::io {

class Output {
public:
    virtual ~Output() = default;
    // Writes all the bytes before returning; raises PlatformError when they
    // cannot be written.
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
