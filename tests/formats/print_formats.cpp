// Prints every format of the format table, one a line: its name, then its
// extensions, for tests/formats/check_formats_documented.sh.
#include "formats/format_table.hpp"

#include <iostream>

int main() {
    for (const feedbib::formats::Format* format : feedbib::formats::formatTable()) {
        std::cout << format->name;
        for (std::string_view extension : format->extensions) std::cout << ' ' << extension;
        std::cout << '\n';
    }
    return std::cout.flush() ? 0 : 1;
}
