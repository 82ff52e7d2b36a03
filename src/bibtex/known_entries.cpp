/*
 * Turns BibTeX text into the keys, DOIs, URLs and entry counts it holds, or into one failure of
 * the form "name:line: why". Empty text and text with a NUL byte are settled before the parser
 * runs. The rest goes to parseInChild, whose report is read in a fixed order: whether the parser
 * finished, whether the text parsed, and only then its lists. The helpers convert between byte
 * offsets and line numbers and pick the parser message to show.
 */
#include "bibtex/known_entries.hpp"

#include "isolated_parse.hpp"

#include "io/whole_file.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <cstdlib>

namespace feedbib::bibtex {

namespace {

// Lines count from 1: in "a\nb", offset 2 has one line break before it and gives 2. The offset
// must not lie past the end of the text.
int lineAt(std::string_view text, std::size_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::size_t lineStart(std::string_view text, int line) {
    std::size_t pos = 0;
    for (int l = 1; l < line && pos != std::string_view::npos; ++l) {
        pos = text.find('\n', pos);
        if (pos != std::string_view::npos) ++pos;
    }
    return pos == std::string_view::npos ? text.size() : pos;
}

// A message line fit to show: valid UTF-8, no control characters.
std::string shownText(std::string_view line) {
    std::string valid = text::toValidUtf8(line);
    std::string out;
    for (char c : valid)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    return out;
}

// btparse's first serious message: "line 9, syntax error: found ..."
// gives 9 and "syntax error: found ...". Its warnings are not failures.
struct Message {
    int line = 0;
    std::string text;
};
Message firstError(std::string_view messages) {
    Message first;
    while (!messages.empty()) {
        std::size_t end = messages.find('\n');
        std::string_view line = messages.substr(0, end);
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
        if (line.find("error") == std::string_view::npos) continue;
        Message found;
        if (line.substr(0, 5) == "line ") {
            std::size_t comma = line.find(", ");
            if (comma != std::string_view::npos) {
                found.line = std::atoi(std::string(line.substr(5, comma - 5)).c_str());
                line.remove_prefix(comma + 2);
            }
        }
        found.text = shownText(line);
        return found;
    }
    return first;
}

std::string lastLine(std::string_view messages) {
    while (!messages.empty() && messages.back() == '\n') messages.remove_suffix(1);
    std::size_t start = messages.rfind('\n');
    return shownText(start == std::string_view::npos ? messages : messages.substr(start + 1));
}

std::string located(std::string_view shownName, int line, std::string_view why) {
    std::string message(shownName);
    if (line > 0) message += ":" + std::to_string(line);
    message += ": ";
    message += why;
    return message;
}

}  // namespace

Result<KnownEntries> parseKnownEntries(std::string_view text, std::string_view shownName) {
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        return Failure{located(shownName, lineAt(text, nul), "a NUL byte, which BibTeX text cannot hold")};
    if (text.empty()) return KnownEntries{};

    ParseReport report = parseInChild(text);
    if (!report.finished) {
        // The entry after the last one read is where btparse gave up.
        std::size_t from = report.lastEntryLine > 0 ? lineStart(text, report.lastEntryLine) : 0;
        std::size_t at = text.find('@', report.lastEntryLine > 0 ? text.find('@', from) + 1 : from);
        int line = at == std::string_view::npos ? 0 : lineAt(text, at);
        std::string why = "the BibTeX parser " + report.ending;
        std::string said = lastLine(report.messages);
        if (!said.empty()) why += " (" + said + ")";
        return Failure{located(shownName, line, why)};
    }
    if (!report.parsed) {
        Message error = firstError(report.messages);
        int line = error.line > 0 ? error.line : report.errorLine;
        return Failure{located(shownName, line, error.text.empty() ? "not BibTeX that parses" : error.text)};
    }
    KnownEntries entries;
    entries.keys = std::move(report.keys);
    entries.dois = std::move(report.dois);
    entries.urls = std::move(report.urls);
    entries.biblatexEntries = report.biblatexEntries;
    entries.bibtexEntries = report.bibtexEntries;
    return entries;
}

Result<KnownEntries> readKnownEntries(const std::string& path, std::uint64_t maxSize) {
    Result<std::string> text = io::readWholeFile(path, maxSize);
    if (!text) return text.failure();
    return parseKnownEntries(*text, path);
}

}  // namespace feedbib::bibtex
