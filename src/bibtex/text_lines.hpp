// Where an offset of a text stands, for messages: its line, counted from 1,
// and a message that names the file and that line. Relies only on the
// standard library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace feedbib::bibtex {

inline int lineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// "refs.bib:12: why"; "refs.bib: why" for line 0.
inline std::string located(std::string_view shownName, int line, std::string_view why) {
    std::string message(shownName);
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
    message += why;
    return message;
}

}  // namespace feedbib::bibtex
