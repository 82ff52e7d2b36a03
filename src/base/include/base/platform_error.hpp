// The exception that platform operations raise when they fail.
#pragma once

#include <stdexcept>
#include <string>

namespace feedbib::base {

class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace feedbib::base
