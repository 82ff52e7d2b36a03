/*
 * Starts the binary with fork() and execve(), feeds it its input and gathers what it writes in one
 * poll loop, then reaps it for its status. The parent first prepares descriptors, arguments and
 * environment; the child rearranges its descriptors, applies the options and replaces itself; the
 * parent closes its copies of the child's ends and reads until both outputs end. A failed call
 * that the parent checks throws with errno's text, while a failed setup step that the child checks
 * ends it with status 127. The helpers at the end make and read the files that tests use.
 */
#include "run_binary.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <csignal>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the result of a call that has just set errno, so pass the call itself as `ok`: another
// call in between could change the text thrown.
void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}



}  // namespace

RunResult runFeedbib(const std::vector<std::string>& arguments, const RunOptions& options) {
    int in[2], out[2], err[2];
    check(pipe(in) == 0 && pipe(out) == 0, "pipe");
    if (options.terminalColumns > 0) {
        // The terminal's side for the test to read, and the binary's; raw,
        // so that every byte arrives as it was written.
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(options.terminalColumns);
        check(openpty(&err[0], &err[1], nullptr, nullptr, &size) == 0, "openpty");
        termios mode{};
        check(tcgetattr(err[1], &mode) == 0, "tcgetattr");
        // Otherwise the terminal's output processing would turn each "\n" into "\r\n" in `err`.
        cfmakeraw(&mode);
        check(tcsetattr(err[1], TCSANOW, &mode) == 0, "tcsetattr");
    } else {
        check(pipe(err) == 0, "pipe");
    }
    // A binary that exits without reading its input then makes write() below fail with EPIPE
    // instead of killing the test process.
    std::signal(SIGPIPE, SIG_IGN);
    // Everything the child needs is made before fork(): tests run servers
    // in threads, and a child of a threaded process may only make calls
    // that take no lock (no allocation) until it has replaced itself.
    std::string program = FEEDBIB_BINARY;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        // Names are compared with their "=", so "HOME=/x" replaces "HOME=/root" but not
        // "HOMEPAGE=1".
        for (const std::string& own : options.environment)
            replaced = replaced || text.substr(0, text.find('=') + 1) == own.substr(0, own.find('=') + 1);
        if (!replaced) environment.push_back(text);
    }
    for (const std::string& own : options.environment) environment.push_back(own);
    // No run keeps a cache in the user's home: a test that wants one names
    // its folder (--cache, or these variables).
    for (const std::string name : {"XDG_CACHE_HOME=", "HOME="}) {
        bool named = false;
        for (const std::string& own : options.environment) named = named || own.rfind(name, 0) == 0;
        if (named) continue;
        // `name` ends in "=", so the entry pushed next sets the variable to an empty value in
        // place of the inherited one.
        std::erase_if(environment, [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
        environment.push_back(name);
    }
    // Pointers are taken only once `environment` is complete, as a later push_back could move its
    // strings.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = fork();
    check(pid >= 0, "fork");
    if (pid == 0) {
        dup2(in[0], 0);
        if (options.stdoutFd >= 0) {
            dup2(options.stdoutFd, 1);
            close(options.stdoutFd);
        } else if (!options.stdoutPath.empty()) {
            int fd = open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            dup2(fd, 1);
        } else {
            dup2(out[1], 1);
        }
        dup2(err[1], 2);
        // A copy of in[1] left open here would keep the binary from ever seeing the end of its
        // input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        for (int fd : options.closed) close(fd);
        // An ignored signal stays ignored across execve(), so the parent's setting is undone here.
        signal(SIGPIPE, SIG_DFL);
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(127);
        if (options.removeWorkingDirectory && rmdir(options.workingDirectory.c_str()) != 0) _exit(127);
        if (options.fileSizeLimit >= 0) {
            // With the signal ignored, a write past the limit fails with EFBIG instead of killing
            // the binary.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (options.openFileLimit >= 0) {
            // Only the standard three stay open, so the limit counts from them.
            close_range(3, ~0U, 0);
            // The limit is one above the highest descriptor number allowed: 5 leaves the binary 3
            // and 4 to open.
            rlimit limit{static_cast<rlim_t>(options.openFileLimit), static_cast<rlim_t>(options.openFileLimit)};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(127);
        }
        // The order matters: after setuid() to an ordinary user the process may no longer change
        // its groups.
        if (options.userId >= 0 && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(options.userId)) != 0 ||
                                    setuid(static_cast<uid_t>(options.userId)) != 0))
            _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (options.started) options.started(pid);
    // While the parent held out[1] or err[1] open, the loop below would never see the end of that
    // output. With standard output sent elsewhere, out[0] ends at once and `out` stays empty.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (options.stdoutFd >= 0) close(options.stdoutFd);

    RunResult result;
    std::size_t written = 0;
    bool inputOpen = true;
    if (options.input.empty()) {
        close(in[1]);
        inputOpen = false;
    }
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[3];
        int n = 0;
        // Only open descriptors are polled, packed from the front of `fds`; an index of -1 marks
        // one left out this round.
        int outIndex = -1, errIndex = -1, inIndex = -1;
        if (outOpen) { outIndex = n; fds[n++] = {out[0], POLLIN, 0}; }
        if (errOpen) { errIndex = n; fds[n++] = {err[0], POLLIN, 0}; }
        if (inputOpen) { inIndex = n; fds[n++] = {in[1], POLLOUT, 0}; }
        if (poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR) continue;
            check(false, "poll");
        }
        char buffer[65536];
        // Any event leads to a read, POLLHUP too, so bytes still buffered after the writer is gone
        // are taken before the end is seen.
        auto drain = [&](int index, int fd, std::string& target, bool& open) {
            if (index < 0 || fds[index].revents == 0) return;
            ssize_t got = read(fd, buffer, sizeof buffer);
            // A terminal whose last writer closed it reads as EIO.
            if (got <= 0) {
                open = false;
                close(fd);
            } else {
                target.append(buffer, static_cast<std::size_t>(got));
            }
        };
        drain(outIndex, out[0], result.out, outOpen);
        drain(errIndex, err[0], result.err, errOpen);
        if (inIndex >= 0 && fds[inIndex].revents != 0) {
            ssize_t put = write(in[1], options.input.data() + written, options.input.size() - written);
            if (put > 0) written += static_cast<std::size_t>(put);
            if (put <= 0 || written == options.input.size()) {
                close(in[1]);
                inputOpen = false;
            }
        }
    }
    // Reached when the binary ended both outputs before taking all its input.
    if (inputOpen) close(in[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // Exit status 2 gives 2; death by SIGKILL gives -9.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

std::string makeTempDir() {
    std::string pattern = (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) +
                          "/feedbib-test-XXXXXX";
    // mkdtemp() writes the chosen name over the X's in place, so `pattern` is then the folder's
    // path.
    check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
    return pattern;
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    if (!file) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::ostringstream content;
    // An empty file sets the fail state of `content`, but str() still returns the empty text.
    content << file.rdbuf();
    return content.str();
}
