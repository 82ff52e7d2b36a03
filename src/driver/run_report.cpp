/*
 * Puts the figures of one run into a single line of text, leaving out the parts that do not apply
 * to it.
 */
#include "run_report.hpp"

namespace feedbib {

namespace {

// Only 1 takes the singular: 0 gives "0 entries".
std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string reportLine(const RunReport& report) {
    std::string line = report.output + ": " + counted(report.written, "entry", "entries") +
                       (report.update ? " added" : " written") + " (" + std::to_string(report.known) + " known";
    if (report.deletedNotAdded > 0)
        line += ", " + std::to_string(report.deletedNotAdded) + " removed by you not added again";
    line += "); " + counted(report.feeds, "feed", "feeds") + ":";
    // The comma belongs to this part, so without a store 9 feeds with 1 failure read "9 feeds: 1
    // failed".
    if (report.kept) line += " " + std::to_string(report.unchanged) + " unchanged,";
    line += " " + std::to_string(report.failed) + " failed";
    if (report.enriched)
        line += "; " + std::to_string(report.completed) + " of " + std::to_string(report.lookedFor) +
                " completed from the registries";
    return line;
}

}  // namespace feedbib
