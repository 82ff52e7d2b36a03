// Runs the built feedbib binary as a user would: real arguments, real
// standard input, standard output and standard error captured, and the
// exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -signal when killed by a signal
};

struct RunOptions {
    std::string input;           // written to standard input, then closed
    std::string workingDirectory;  // empty: the test's own
    std::string stdoutPath;      // when set, standard output goes to this file
    bool removeWorkingDirectory = false;  // removed after entering it, before the binary starts
    int stdoutFd = -1;           // when set, standard output is this descriptor, which the call closes
    std::vector<std::string> environment;  // "NAME=VALUE" entries that replace or add to the test's own;
                                           // HOME and XDG_CACHE_HOME are empty unless named here
    long fileSizeLimit = -1;     // when set, RLIMIT_FSIZE of the binary in bytes, with SIGXFSZ ignored
    long openFileLimit = -1;     // when set, RLIMIT_NOFILE of the binary, which inherits only descriptors 0 to 2
    int terminalColumns = 0;     // when set, standard error is a pseudo-terminal this wide, in raw mode;
                                 // `err` holds what reached it
    std::vector<int> closed;     // standard descriptors (0 to 2) closed when the binary starts
    int userId = -1;             // when set (the tests run as root), the binary runs as this user and group
    std::function<void(int)> started;  // when set, called with the binary's process id once it runs
};

RunResult runFeedbib(const std::vector<std::string>& arguments, const RunOptions& options = {});

// A fresh, empty directory that lives for the test process.
std::string makeTempDir();
void writeFile(const std::string& path, const std::string& content);
std::string readFile(const std::string& path);
