#include "known/append_point.hpp"

namespace feedbib::known {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// What separates the file's last line from a new entry: a line end if the
// last line has none, and an empty line.
std::string separation(std::string_view text, std::string_view lineEnd) {
    if (text.empty()) return {};
    if (!endsWith(text, "\n")) return std::string(lineEnd) + std::string(lineEnd);
    std::string_view last = text.substr(0, text.size() - 1);
    if (endsWith(last, "\r")) last.remove_suffix(1);
    if (last.empty() || endsWith(last, "\n")) return {};
    return std::string(lineEnd);
}

}  // namespace

AppendPoint appendPointAtEnd(std::string_view text) {
    AppendPoint point;
    point.offset = text.size();
    point.before = separation(text, "\n");
    return point;
}

AppendPoint risAppendPoint(std::string_view text) {
    AppendPoint point;
    point.offset = text.size();
    std::size_t firstEnd = text.find('\n');
    point.risLineEnd =
        firstEnd != std::string_view::npos && (firstEnd == 0 || text[firstEnd - 1] != '\r') ? "\n" : "\r\n";
    point.before = separation(text, point.risLineEnd);
    return point;
}

AppendPoint cslJsonAppendPoint(std::string_view text) {
    AppendPoint point;
    point.offset = text.size();
    // The closing bracket, then what stands last before it: the last
    // item's brace, or the array's opening bracket.
    std::size_t close = text.size();
    while (close > 0 && isJsonSpace(text[close - 1])) --close;
    if (close == 0) return point;
    --close;
    std::size_t last = close;
    while (last > 0 && isJsonSpace(text[last - 1])) --last;
    point.offset = last;
    point.afterEntries = last > 0 && text[last - 1] != '[';
    if (text[point.offset] != '\n' && text.substr(point.offset, 2) != "\r\n") point.after = "\n";
    return point;
}

}  // namespace feedbib::known
