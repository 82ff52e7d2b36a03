// What the two TeX formats (BibTeX and biblatex) write alike: the layout
// of an entry, one field a line,
//
//   @type{key,
//     name = {value},
//     month = mar
//   }
//
// then one blank line; and the values built of several parts: the author
// list, the page range and the keywords, as LaTeX text. Private to the
// writers; relies on the LaTeX text of this folder.
#pragma once

#include "record/citation.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::writers {

// An entry built field by field, in the order the fields are given.
class TexEntry {
public:
    TexEntry(std::string_view type, std::string_view key);

    // A field whose value goes in braces; left out when the value is empty.
    void braced(std::string_view name, std::string_view value);

    // A field whose value is a macro name (`month = mar`).
    void bare(std::string_view name, std::string_view macro);

    // The entry closed, followed by the blank line that separates it from
    // the next.
    std::string finish() &&;

private:
    void open(std::string_view name);

    std::string text_;
    bool hasField_ = false;
};

// "Family, Given and Family, Jr., Given", a group as one name in braces,
// every part as LaTeX text and braced where a comma or the word "and" in
// it would split it.
std::string texAuthors(const std::vector<record::Person>& authors);

// "101--110", the first page alone, or nothing.
std::string texPages(const record::Citation& citation);

// The keywords joined with ", ".
std::string texKeywords(const record::Citation& citation);

}  // namespace feedbib::writers
