// The report of a citation run that -v/--verbose asks for: one line on
// standard error at the end, per output, of what the run added, what it
// knew, the feeds it read and the entries the registries completed:
// "refs.bib: 12 entries added (230 known, 2 removed by you not added
// again); 9 feeds: 6 unchanged, 1 failed; 40 of 52 completed from the
// registries". Internal to the driver; relies only on the standard
// library.
#pragma once

#include <cstddef>
#include <string>

namespace feedbib {

struct RunReport {
    std::string output;             // the file's name, or "standard output"
    bool update = false;            // the output is an --update file (entries "added", not "written")
    std::size_t written = 0;        // entries written in this run
    std::size_t known = 0;          // entries in the known files and the --update file
    std::size_t deletedNotAdded = 0;  // entries the user deleted, held back
    std::size_t feeds = 0;
    bool kept = false;              // feeds are kept between runs (a store)
    std::size_t unchanged = 0;      // feeds whose body was the one kept
    std::size_t failed = 0;
    bool enriched = false;          // --enrich
    std::size_t completed = 0;      // entries completed from the registries
    std::size_t lookedFor = 0;      // entries written with --enrich
};

// The line, without "feedbib: " and its line end; the unchanged feeds are told only when
// feeds are kept, the registries only with --enrich, the deleted entries
// only when there are some.
std::string reportLine(const RunReport& report);

}  // namespace feedbib
