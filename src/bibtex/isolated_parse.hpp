// Parsing BibTeX text with btparse in a forked child process, so that
// btparse's global state, its messages on standard error and any way it
// may end the process stay in the child. Relies on fork(2), a pipe, a
// memory file (memfd_create) and btparse.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::bibtex {

// What the child reports.
struct ParseReport {
    // The child ran to the end of the text (false: it died, or none could
    // be started).
    bool finished = false;
    // When finished: false if btparse found a serious (lexical or syntax)
    // error; `errorLine` is the line of the entry it was in.
    bool parsed = false;
    int errorLine = 0;
    // The start line of the last entry that parsed, 0 for none.
    int lastEntryLine = 0;
    std::vector<std::string> keys, dois, urls;
    // How many entries are written for biblatex, how many for BibTeX.
    std::size_t biblatexEntries = 0, bibtexEntries = 0;
    // What btparse wrote on standard error, up to a bound.
    std::string messages;
    // How the child ended, for a message when it did not finish.
    std::string ending;
};

// Parses the text in a child process. The text holds no NUL byte.
ParseReport parseInChild(std::string_view text);

}  // namespace feedbib::bibtex
