// System calls that an incoming signal may interrupt, run again until they
// are not. Relies on errno and EINTR from the C library.
#pragma once

#include <cerrno>

namespace feedbib {

// Calls `call` until it gives something other than -1 with errno EINTR,
// and gives that.
template <typename Call>
auto retryOnInterrupt(Call call) {
    for (;;) {
        auto result = call();
        if (!(result == -1 && errno == EINTR)) return result;
    }
}

}  // namespace feedbib
