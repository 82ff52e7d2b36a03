#include "known/append_point.hpp"

#include "known/known_file.hpp"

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

AppendPoint appendPoint(std::string_view text, writers::OutputFormat format) {
    AppendPoint point;
    point.offset = text.size();
    if (!formatShownBy(text)) {
        point.newOutput = true;
        return point;
    }
    switch (format) {
        case writers::OutputFormat::bibtex:
        case writers::OutputFormat::biblatex: point.before = separation(text, "\n"); break;
        case writers::OutputFormat::ris: {
            std::size_t firstEnd = text.find('\n');
            point.risLineEnd = firstEnd != std::string_view::npos && (firstEnd == 0 || text[firstEnd - 1] != '\r') ? "\n" : "\r\n";
            point.before = separation(text, point.risLineEnd);
            break;
        }
        case writers::OutputFormat::cslJson: {
            // The closing bracket, then what stands last before it: the
            // last item's brace, or the array's opening bracket.
            std::size_t close = text.size();
            while (close > 0 && isJsonSpace(text[close - 1])) --close;
            if (close == 0) break;
            --close;
            std::size_t last = close;
            while (last > 0 && isJsonSpace(text[last - 1])) --last;
            point.offset = last;
            point.afterEntries = last > 0 && text[last - 1] != '[';
            if (text[point.offset] != '\n' && text.substr(point.offset, 2) != "\r\n") point.after = "\n";
            break;
        }
    }
    return point;
}

}  // namespace feedbib::known
