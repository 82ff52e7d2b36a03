/*
 * Reads a .bib file's entries in two steps, first settling the encoding, then passing UTF-8 to
 * readDatabase; a failure in either ends the reading. The warnings are completed and shortened
 * last.
 */
#include "bibtex/known_entries.hpp"

#include "database_reading.hpp"
#include "file_encoding.hpp"
#include "text_lines.hpp"

#include "io/whole_file.hpp"

namespace feedbib::bibtex {

namespace {

constexpr std::size_t mostWarnings = 20;

}  // namespace

Result<KnownEntries> parseKnownEntries(std::string_view text, std::string_view shownName) {
    Result<FileText> file = fileTextOf(text, shownName);
    if (!file) return file.failure();
    // The view may point into `file`, which must therefore outlive the reading.
    std::string_view utf8 = file->latin1 ? std::string_view(file->converted) : file->utf8;
    Result<KnownEntries> entries = readDatabase(utf8, shownName);
    if (!entries) return entries;
    std::vector<std::string>& warnings = entries->warnings;
    // Put first, this warning survives the cut below.
    if (file->latin1) warnings.insert(warnings.begin(), located(shownName, file->firstNonUtf8, "not UTF-8, read as Latin-1"));
    entries->latin1 = file->latin1;
    // A file of many faults (or of text that is no BibTeX) is told in a
    // few lines.
    if (warnings.size() > mostWarnings) {
        // The summary takes one of the 20 places: 25 warnings keep 19 and report 6 more, while
        // exactly 20 are all shown.
        const std::size_t more = warnings.size() - (mostWarnings - 1);
        warnings.resize(mostWarnings - 1);
        warnings.push_back(located(shownName, 0, std::to_string(more) + " more warnings like these"));
    }
    return entries;
}

Result<KnownEntries> readKnownEntries(const std::string& path, std::uint64_t maxSize) {
    Result<std::string> text = io::readWholeFile(path, maxSize);
    if (!text) return text.failure();
    return parseKnownEntries(*text, path);
}

}  // namespace feedbib::bibtex
