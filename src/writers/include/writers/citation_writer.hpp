// A writer of citations in one of the output formats, for a run that
// writes them one by one as they come: the text that opens the output,
// one text per entry, each ready to be written at once, and the text that
// closes the output. Only CSL JSON, one array of items, has an opening
// ("[") and a closing ("]"); the others are a sequence of entries. Each
// format's unit (formats/) makes its writer from this folder's entry
// writers. Relies on the citation record.
#pragma once

#include "record/citation.hpp"
#include "record/title_case.hpp"

#include <string>
#include <string_view>

namespace feedbib::writers {

// Where the entries of a writer go: into a new output, or after the
// entries of an existing file (which then has its own opening and
// closing).
struct WriterPlace {
    // Entries come before the writer's first one, so that it starts with
    // the separator (CSL JSON's ",").
    bool afterEntries = false;
    // The line end of RIS records: "\r\n", as the format defines, unless
    // an existing file ends its lines with "\n".
    std::string_view risLineEnd = "\r\n";
    // Which capitals of a title are kept from a style's case change
    // (BibTeX, biblatex and CSL JSON; RIS has no way to say it).
    record::TitleCaseRule titleCase = record::TitleCaseRule::style;
};

class CitationWriter {
public:
    virtual ~CitationWriter() = default;

    // What a new output starts with, before any entry.
    virtual std::string opening() { return {}; }

    // The entry for the citation under the key, with what separates it
    // from the entry before it.
    virtual std::string entry(const record::Citation& citation, std::string_view key) = 0;

    // What a new output ends with, after the last entry.
    virtual std::string closing() { return {}; }
};

}  // namespace feedbib::writers
