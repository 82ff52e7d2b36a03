// Where a bibliography file takes new entries so that every byte it holds
// stays as it is and it stays a file of its format: at the end of a BibTeX,
// biblatex or RIS file, after a blank line; in a CSL JSON file, inside
// its array, before the closing bracket. One function per syntax; the
// format table gives each format its own. Relies only on the standard
// library.
#pragma once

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

// Each for a text that is not only white space, read as a file of its
// syntax. The end of the text, after an empty line whose line ends are
// "\n" (BibTeX, biblatex).
AppendPoint appendPointAtEnd(std::string_view text);

// The end of a RIS text, after an empty line, its line ends those of its
// first line.
AppendPoint risAppendPoint(std::string_view text);

// Inside a CSL JSON text's array, before its closing bracket.
AppendPoint cslJsonAppendPoint(std::string_view text);

}  // namespace feedbib::known
