/*
 * Recognises a bibliography text by its first characters and hands it to the reader for that
 * format, so that the outcome is one KnownFile or one failure. A file is loaded whole and then
 * takes the same route as text already in memory, with its path as the name in messages. Which of
 * the two TeX formats it is gets settled after parsing, by counting entries.
 */
#include "known/known_file.hpp"

#include "csl_json_entries.hpp"
#include "ris_entries.hpp"

#include "bibtex/known_entries.hpp"
#include "io/whole_file.hpp"

namespace feedbib::known {

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

// The TeX format the entries were written for.
writers::OutputFormat texFormatOf(const bibtex::KnownEntries& entries, writers::OutputFormat texFormat) {
    // With 3 biblatex entries and 1 BibTeX entry the file is biblatex whatever the caller prefers;
    // with 2 and 2, or none of either, the preference decides. A preference for RIS or CSL JSON
    // comes out as BibTeX.
    if (entries.biblatexEntries > entries.bibtexEntries) return writers::OutputFormat::biblatex;
    if (entries.biblatexEntries < entries.bibtexEntries) return writers::OutputFormat::bibtex;
    return texFormat == writers::OutputFormat::biblatex ? writers::OutputFormat::biblatex : writers::OutputFormat::bibtex;
}

}  // namespace

std::optional<writers::OutputFormat> formatShownBy(std::string_view text) {
    text = withoutByteOrderMark(text);
    std::size_t start = 0;
    while (start < text.size() && isWhiteSpace(text[start])) ++start;
    if (start == text.size()) return std::nullopt;
    if (text[start] == '[') return writers::OutputFormat::cslJson;
    // The first line that is not blank, from its start.
    std::size_t lineStart = text.rfind('\n', start);
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::string_view line = text.substr(lineStart);
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Compares five characters, without the blank after the hyphen, since trailing spaces may be
    // lost; the RIS reader accepts such a line too.
    if (line.substr(0, 5) == "TY  -") return writers::OutputFormat::ris;
    return writers::OutputFormat::bibtex;
}

Result<KnownFile> parseKnownText(std::string_view text, std::string_view shownName, writers::OutputFormat texFormat) {
    std::optional<writers::OutputFormat> shown = formatShownBy(text);
    if (!shown) return KnownFile{};
    if (*shown == writers::OutputFormat::cslJson) return readCslJsonEntries(text, shownName);
    if (*shown == writers::OutputFormat::ris) return readRisEntries(text, shownName);
    // A JSON object is no BibTeX, though BibTeX would take it for a comment.
    std::string_view rest = withoutByteOrderMark(text);
    while (!rest.empty() && isWhiteSpace(rest.front())) rest.remove_prefix(1);
    // A format was shown, so the text holds something besides white space and front() has a
    // character to read.
    if (rest.front() == '{')
        return Failure{std::string(shownName) + ": not CSL JSON: the text is one object, not an array of items"};
    Result<bibtex::KnownEntries> entries = bibtex::parseKnownEntries(text, shownName);
    if (!entries) return entries.failure();
    KnownFile file;
    file.format = texFormatOf(*entries, texFormat);
    file.keys = std::move(entries->keys);
    file.dois = std::move(entries->dois);
    file.urls = std::move(entries->urls);
    return file;
}

Result<KnownFile> readKnownFile(const std::string& path, std::uint64_t maxSize, writers::OutputFormat texFormat) {
    Result<std::string> text = io::readWholeFile(path, maxSize);
    if (!text) return text.failure();
    return parseKnownText(*text, path, texFormat);
}

}  // namespace feedbib::known
