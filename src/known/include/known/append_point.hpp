// Where a bibliography file takes new entries so that every byte it holds
// stays as it is and it stays a file of its format: at the end of a BibTeX,
// biblatex or RIS file, after a blank line; in a CSL JSON file, inside
// its array, before the closing bracket. Relies on the output formats.
#pragma once

#include "writers/output_format.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace feedbib::known {

struct AppendPoint {
    // The new entries go at this offset: the bytes before it and from it
    // on are written as they are, around them.
    std::size_t offset = 0;
    std::string before;  // written before the first new entry
    std::string after;   // written after the last new entry
    // The file holds no entry, nor the frame of its format: the new
    // entries are written as a new output is, opening and closing
    // included, after its bytes.
    bool newOutput = false;
    // Entries stand before the offset (CSL JSON's first new item takes a
    // comma).
    bool afterEntries = false;
    // The line end of the file's RIS records: "\n" when its first line
    // ends so, else "\r\n".
    std::string_view risLineEnd = "\r\n";
};

// Where the text, read as a file of `format` (parseKnownText gave that
// format, or none for text of only white space), takes new entries.
AppendPoint appendPoint(std::string_view text, writers::OutputFormat format);

}  // namespace feedbib::known
