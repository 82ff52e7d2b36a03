#include "known/ris_entries.hpp"

#include <optional>

namespace feedbib::known {

namespace {

// A RIS tag line: two capital letters or a capital and a digit, two
// blanks, a hyphen, then a blank and the value (a blank that trailing
// spaces may have lost at the end of "ER  -").
struct TagLine {
    std::string_view tag;
    std::string_view value;
};

bool isTagCharacter(char c, bool first) { return (c >= 'A' && c <= 'Z') || (!first && c >= '0' && c <= '9'); }

std::optional<TagLine> tagLine(std::string_view line) {
    if (line.size() < 5 || !isTagCharacter(line[0], true) || !isTagCharacter(line[1], false)) return std::nullopt;
    if (line.substr(2, 3) != "  -") return std::nullopt;
    if (line.size() == 5) return TagLine{line.substr(0, 2), {}};
    if (line[5] != ' ') return std::nullopt;
    std::string_view value = line.substr(6);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    return TagLine{line.substr(0, 2), value};
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

Result<KnownFile> readRisEntries(std::string_view text, std::string_view shownName) {
    KnownFile file;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    auto failure = [&](int line, const std::string& why) {
        return Failure{std::string(shownName) + ":" + std::to_string(line) + ": " + why};
    };
    int lineNumber = 0;
    int recordLine = 0;  // where the open record starts; 0 outside a record
    std::string_view recordDoi, recordUrl;  // of the open record
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++lineNumber;
        std::optional<TagLine> tagged = tagLine(line);
        if (!tagged) {
            // Outside a record only blank lines may stand; inside one, a
            // line that is no tag continues the value before it.
            if (recordLine == 0 && !isBlankLine(line)) return failure(lineNumber, "not a RIS tag line");
            continue;
        }
        if (tagged->tag == "TY") {
            if (recordLine != 0)
                return failure(lineNumber, "a record starts before the one of line " + std::to_string(recordLine) + " ends");
            recordLine = lineNumber;
            continue;
        }
        if (recordLine == 0) return failure(lineNumber, "a tag outside a record");
        if (tagged->tag == "ER") {
            // The record's URL names it for items with a DOI too when it has none.
            if (recordDoi.empty() && !recordUrl.empty()) file.urlsWithoutDoi.emplace_back(recordUrl);
            recordDoi = recordUrl = {};
            recordLine = 0;
        } else if (tagged->value.empty()) {
            continue;
        } else if (tagged->tag == "ID") {
            file.keys.emplace_back(tagged->value);
        } else if (tagged->tag == "DO") {
            file.dois.emplace_back(tagged->value);
            recordDoi = tagged->value;
        } else if (tagged->tag == "UR") {
            file.urls.emplace_back(tagged->value);
            recordUrl = tagged->value;
        }
    }
    if (recordLine != 0) return failure(recordLine, "a record without its end (ER  - )");
    return file;
}

}  // namespace feedbib::known
