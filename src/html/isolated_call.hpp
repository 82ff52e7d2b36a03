// Running work that may abort the process (a library's failed assertion)
// in a child process, so that only the child dies. The child is started
// once and serves one call after another over a socket, since starting a
// process costs far more than most calls; a child that dies is replaced at
// the next call, at most maxRestarts times in the life of the process.
// Each end waits up to 50 microseconds for the other's message before it
// sleeps, yielding the processor meanwhile: markup read call after call
// would otherwise pay for waking a process on another processor each time.
// Relies on fork(2) and a UNIX socket pair.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace feedbib::html {

class IsolatedWorker {
public:
    using Work = std::function<std::optional<std::string>(std::string_view)>;
    static constexpr int maxRestarts = 16;

    explicit IsolatedWorker(Work work) : work_(std::move(work)) {}
    IsolatedWorker(const IsolatedWorker&) = delete;
    IsolatedWorker& operator=(const IsolatedWorker&) = delete;
    ~IsolatedWorker();

    // The text the work gives for `input`, computed in the child whose
    // standard error is discarded; nothing when the work gives nothing,
    // when the child dies on it, or when no child can be had.
    std::optional<std::string> call(std::string_view input);

private:
    bool start();
    void stop();

    Work work_;
    pid_t child_ = -1;
    int socket_ = -1;
    int starts_ = 0;
};

}  // namespace feedbib::html
