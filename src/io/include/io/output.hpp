// Where records go: an output that takes each record whole. Standard
// output writes with write(2), unbuffered; a string output keeps the bytes
// for tests and fuzzing.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::platform {

class Output {
public:
    virtual ~Output() = default;
    // Writes all the bytes before returning; raises PlatformError when they
    // cannot be written.
    virtual void write(std::string_view bytes) = 0;
};

class StandardOutput final : public Output {
public:
    void write(std::string_view bytes) override;
};

class StringOutput final : public Output {
public:
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
};

}  // namespace feedbib::platform
