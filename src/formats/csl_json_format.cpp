// CSL JSON: one array of items (writers/csl_json_writer.hpp), files
// ending in .json, a text that starts with "[" (or "{", which is JSON
// but no CSL JSON), new items inside the array.
#include "formats/format.hpp"
#include "syntax_text.hpp"

#include "known/csl_json_entries.hpp"
#include "writers/csl_json_writer.hpp"

namespace feedbib::formats {

extern const Format cslJsonFormat;

namespace {

// The array's items, one a line group:
//
//   [
//     {
//       "id": "...",
//       ...
//     },
//     {
//       ...
//     }
//   ]
class CslJsonWriter final : public writers::CitationWriter {
public:
    CslJsonWriter(bool afterEntries, record::TitleCaseRule titleCase)
        : afterEntries_(afterEntries), titleCase_(titleCase) {}

    std::string opening() override { return "["; }

    std::string entry(const record::Citation& citation, std::string_view key) override {
        std::string text = afterEntries_ ? ",\n" : "\n";
        afterEntries_ = true;
        text += writers::formatCslJsonItem(citation, key, titleCase_);
        return text;
    }

    std::string closing() override { return "\n]\n"; }

private:
    bool afterEntries_;
    record::TitleCaseRule titleCase_;
};

constexpr std::string_view extensions[] = {".json"};

bool showsJson(std::string_view text) {
    std::string_view rest = fromFirstCharacter(text);
    return !rest.empty() && (rest.front() == '[' || rest.front() == '{');
}

Result<FileContent> readCslJson(std::string_view text, std::string_view shownName, const Format&) {
    // A JSON object is no CSL JSON, whose items are in one array.
    if (fromFirstCharacter(withoutByteOrderMark(text)).front() == '{')
        return Failure{std::string(shownName) + ": not CSL JSON: the text is one object, not an array of items"};
    Result<known::KnownFile> entries = known::readCslJsonEntries(text, shownName);
    if (!entries) return entries.failure();
    return FileContent{&cslJsonFormat, std::move(*entries)};
}

}  // namespace

extern constinit const Format cslJsonFormat{
    .name = "csl-json",
    .title = "CSL JSON",
    .syntax = "CSL JSON",
    .extensions = extensions,
    .makeWriter = [](const writers::WriterPlace& place) -> std::unique_ptr<writers::CitationWriter> {
        return std::make_unique<CslJsonWriter>(place.afterEntries, place.titleCase);
    },
    .shows = showsJson,
    .read = readCslJson,
    .appendPoint = known::cslJsonAppendPoint,
};

}  // namespace feedbib::formats
