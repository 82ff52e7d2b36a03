// Prints every option word the command-line parser knows, one a line, for
// tests/driver/check_options_documented.sh to look for in --help, the
// manual page and the shell completions.
#include "driver/command_line.hpp"

#include <iostream>

int main() {
    for (std::string_view option : feedbib::knownOptions()) std::cout << option << '\n';
    return std::cout.flush() ? 0 : 1;
}
