// What the formats' units share in looking at a text: its byte order
// mark, its white space and its first line. Private to this folder.
#pragma once

#include <string_view>

namespace feedbib::formats {

inline bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

inline std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

inline bool isWhiteSpaceOnly(std::string_view text) {
    for (char c : text)
        if (!isWhiteSpace(c)) return false;
    return true;
}

// The text from its first character that is not white space.
inline std::string_view fromFirstCharacter(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isWhiteSpace(text[start])) ++start;
    return text.substr(start);
}

// The first line that holds more than white space, from its start, without
// its blanks and tabs there.
inline std::string_view firstLine(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isWhiteSpace(text[start])) ++start;
    std::size_t lineStart = text.rfind('\n', start);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::string_view line = text.substr(lineStart);
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

}  // namespace feedbib::formats
