// Reading every entry of a BibTeX text with btparse in the calling
// process, reporting what each regular entry holds as it goes: the tests'
// way of reading the writers' output as biber and Text::BibTeX would.
// btparse keeps its state in globals, prints on standard error and may end
// the process on input it cannot handle, so it is given only text whose
// shape is known (the entry writer's own output). Relies on btparse.
#pragma once

#include <string_view>

namespace feedbib::bibtex {

// Receives what the parse finds, in the order of the text.
class EntrySink {
public:
    virtual ~EntrySink() = default;
    virtual void key(std::string_view key) = 0;
    virtual void doi(std::string_view doi) = 0;
    virtual void url(std::string_view url) = 0;
    // The regular entry being read is written for biblatex (its type or a
    // field is one only biblatex has: online, journaltitle, date,
    // eprinttype, eprintclass) or for BibTeX (a field biblatex has only as
    // an alias: journal, year, archiveprefix, primaryclass). Told before
    // entryRead, at most once of each per entry.
    virtual void dialect(bool biblatex) { (void)biblatex; }
    // A regular entry was read whole; it starts at `line`.
    virtual void entryRead(int line) = 0;
    // The first serious (lexical or syntax) error, in the entry that starts
    // at `line` (0 when unknown). Nothing more is reported after it.
    virtual void seriousError(int line) = 0;
};

// Parses the whole text, which holds no NUL byte, and reports to the sink.
// The parse always runs to the end of the text, as btparse needs in order
// to reset its state for the next one. True when there was no serious
// error.
bool parseEntriesHere(std::string_view text, EntrySink& sink);

}  // namespace feedbib::bibtex
