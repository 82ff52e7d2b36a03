#include "bibtex/known_entries.hpp"

#include "database_reading.hpp"
#include "file_encoding.hpp"
#include "text_lines.hpp"

#include "io/whole_file.hpp"

namespace feedbib::bibtex {

Result<KnownEntries> parseKnownEntries(std::string_view text, std::string_view shownName) {
    Result<FileText> file = fileTextOf(text, shownName);
    if (!file) return file.failure();
    std::string_view utf8 = file->latin1 ? std::string_view(file->converted) : file->utf8;
    Result<KnownEntries> entries = readDatabase(utf8, shownName);
    if (entries && file->latin1)
        entries->warnings.insert(entries->warnings.begin(),
                                 located(shownName, file->firstNonUtf8, "not UTF-8, read as Latin-1"));
    return entries;
}

Result<KnownEntries> readKnownEntries(const std::string& path, std::uint64_t maxSize) {
    Result<std::string> text = io::readWholeFile(path, maxSize);
    if (!text) return text.failure();
    return parseKnownEntries(*text, path);
}

}  // namespace feedbib::bibtex
