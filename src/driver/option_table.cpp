/*
 * Holds the program's options as one table of rows, with the checks their values need. A row's
 * apply function receives the value and the shared ParseState, and either stores a result in the
 * command line or returns a failure worded for the user. The state also carries the current PubMed
 * mode, so what --pubmed sets is seen by the rows applied after it. Conditions that involve other
 * options, such as citation mode, a needed option or a single use, stand as data in the row,
 * because apply runs at one word and cannot know what follows.
 */
#include "option_table.hpp"

#include "formats/format_table.hpp"
#include "text/text.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace feedbib {

namespace {

using Citation = OptionRow::Citation;

// A whole number from `low` to `high`, all of the text.
template <typename Number>
std::optional<Number> numberIn(std::string_view text, Number low, Number high) {
    // The low and high bounds fix the type, so a call with int bounds yields an int.
    Number number = 0;
    // from_chars skips no blanks and takes no plus sign, and it reports an empty text or an
    // overflow as an error. It stops quietly at the first character that is no digit, so the end
    // is compared too: "8x" reads 8 but is refused.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < low || number > high) return std::nullopt;
    return number;
}

// "1048576", "512K", "3M", "1G" (units of 1024, either letter case).
std::optional<std::uint64_t> parseSize(std::string_view text) {
    // The suffix becomes a shift: "3M" gives 20 and leaves "3", so the result is 3 << 20 =
    // 3145728. A lone "K" leaves an empty text, which numberIn refuses.
    int shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': shift = 10; break;
        case 'M': case 'm': shift = 20; break;
        case 'G': case 'g': shift = 30; break;
        default: break;
        }
        if (shift != 0) text.remove_suffix(1);
    }
    // The upper bound is shifted down by as much as the count is shifted up afterwards, so the
    // result cannot overflow and stays within 63 bits. With G the largest count is 8589934591.
    // Zero is refused in every unit.
    std::optional<std::uint64_t> count = numberIn<std::uint64_t>(text, 1, (UINT64_MAX >> 1) >> shift);
    if (!count) return std::nullopt;
    return *count << shift;
}

// An http or https URL, for a registry's API.
bool isWebAddress(std::string_view text) {
    for (std::string_view scheme : {"http://", "https://"})
        if (text.size() > scheme.size() && text::namesEqual(text.substr(0, scheme.size()), scheme)) return true;
    return false;
}

// Gives the refusals one wording: "--jobs needs a number from 1 to 1000, not '0'". The needs text
// must therefore read on from "needs".
Status refused(std::string_view option, std::string_view needs, std::string_view value) {
    return Status::failure(std::string(option) + " needs " + std::string(needs) + ", not '" + std::string(value) + "'");
}

// Designated initializers must follow the order in which OptionRow declares its members, or the
// row does not compile; members left out keep their defaults. The lambdas capture nothing and
// reach the run only through the state they are given. The last three rows, "--", --help and
// --version, have no apply: endsOptions or action says what they do.
const OptionRow rows[] = {
    {.name = "--pubmed",
     .apply = [](std::string_view, ParseState& state) { state.isPubMed = true; return Status::success(); },
     .help = "rewrite PubMed author lists ('Smith JA, Doe B') of the\n"
             "feeds that follow into BibTeX name lists\n"
             "('Smith, J. A.  and Doe, B.'); any letter case",
     .anyCase = true},
    {.name = "--cite",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view, ParseState&) { return Status::success(); },
     .help = "write citations: keys, journal, year, authors, DOI...;\n"
             "failures go to standard error and the run goes on"},
    {.name = "--known",
     .valueName = "FILE",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // Appended rather than assigned, so a repeated option adds a file and the order given is
         // kept.
         state.line.knownFiles.emplace_back(value);
         return Status::success();
     },
     .help = "a bibliography (BibTeX, biblatex, CSL JSON or RIS)\n"
             "whose keys are taken and whose entries (by DOI or URL)\n"
             "are not written again; repeatable",
     .emptyValue = "a file name"},
    {.name = "--update",
     .valueName = "FILE",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // The file is read and written again: standard output is no such file.
         if (value == "-") return refused("--update", "a file name", value);
         // Copies the characters into the command line's own string, so it does not depend on the
         // word that the view points into.
         state.line.updateFile = value;
         return Status::success();
     },
     .help = "add the new entries to FILE, in its own format; FILE is\n"
             "replaced whole at the end, only if an entry was added\n"
             "(a new FILE is made in --format)",
     .emptyValue = "a file name",
     .once = true},
    {.name = "--output",
     .letter = 'o',
     .valueName = "FILE",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // "-o -" is standard output, as no -o at all.
         state.line.outputFile = value == "-" ? std::string() : std::string(value);
         return Status::success();
     },
     .help = "write the entries to FILE (- for standard output),\n"
             "which is replaced whole once every entry is written",
     .emptyValue = "a file name",
     .once = true},
    {.name = "--format",
     .valueName = "FORMAT",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // The command line keeps this pointer and not a copy, so the format must outlive it. Null
         // is also the value for an option not given, which is why an unknown name is refused
         // before the assignment.
         const formats::Format* format = formats::formatNamed(value);
         if (!format) return refused("--format", "one of " + formats::formatNames(), value);
         state.line.format = format;
         return Status::success();
     },
     .help = "write bibtex (the default), biblatex, csl-json (for\n"
             "pandoc and Zotero) or ris (EndNote, Mendeley)"},
    {.name = "--title-case",
     .valueName = "HOW",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // The comparison is exact, so "Keep" is refused. "style" is assigned although it is the
         // default, so that it can undo an earlier "keep".
         if (value == "style")
             state.line.titleCase = record::TitleCaseRule::style;
         else if (value == "keep")
             state.line.titleCase = record::TitleCaseRule::keep;
         else
             return refused("--title-case", "style or keep", value);
         return Status::success();
     },
     .help = "protect a title's capitals only where a sentence-case\n"
             "style must keep them (style, the default), or every\n"
             "capitalised word but the first (keep)"},
    {.name = "--keys",
     .valueName = "PATTERN",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view value, ParseState& state) {
         // Parsed here rather than when the first key is built, so a bad pattern is found before
         // any feed is read. The parser's message continues the sentence begun with the option and
         // its value, and the default pattern stays in place on failure.
         Result<record::KeyPattern> pattern = record::KeyPattern::parse(value);
         if (!pattern) return Status::failure("--keys '" + std::string(value) + "' " + pattern.message());
         state.line.keys = std::move(*pattern);
         return Status::success();
     },
     .help = "build keys from {family}, {year}, {word}, {words2},\n"
             "{journal} (its initials), {page} and letters, digits\n"
             "and -_:. (default {family}{year}{word})",
     .emptyValue = "a pattern"},
    {.name = "--cache",
     .valueName = "DIR",
     .citation = Citation::needed,
     .apply = [](std::string_view value, ParseState& state) {
         // An empty cacheDirectory stands for the default place, so an empty value stored here
         // could not be told from no --cache at all.
         state.line.cacheDirectory = value;
         return Status::success();
     },
     .help = "with --cite: keep feeds with their ETag and Last-Modified\n"
             "in DIR (default ~/.cache/feedbib) and ask next time\n"
             "only if they changed; with --enrich, registry records too",
     .emptyValue = "a folder"},
    {.name = "--no-cache",
     .citation = Citation::needed,
     .apply = [](std::string_view, ParseState& state) {
         // Kept as a flag of its own beside cacheDirectory, so that a command line with both
         // options still shows both, in whichever order they came.
         state.line.noCache = true;
         return Status::success();
     },
     .help = "with --cite: keep and ask nothing"},
    {.name = "--readd",
     .citation = Citation::needed,
     .apply = [](std::string_view, ParseState& state) {
         // updateFile may still be empty at this point, since --update can come later; the
         // requirement is therefore given as data in needs and not tested here.
         state.line.readd = true;
         return Status::success();
     },
     .help = "with --cite and --update: add again the entries feedbib\n"
             "added to FILE before and you deleted from it",
     .needs = "--update"},
    {.name = "--feeds",
     .valueName = "FILE",
     .apply = [](std::string_view value, ParseState& state) {
         // The entry takes the PubMed mode in force at this word: in "--feeds a --pubmed --feeds
         // b" only b is read in it. The last member marks the text as a list; the file is not
         // opened here, and expandFeedLists later puts its feeds in this entry's place.
         state.line.feeds.push_back({std::string(value), state.isPubMed, true});
         return Status::success();
     },
     .help = "read the feeds FILE (- for standard input) lists, in\n"
             "its place: one a line ('#' starts a comment), or an\n"
             "OPML subscription list; repeatable",
     .emptyValue = "a file name"},
    {.name = "--jobs",
     .letter = 'j',
     .valueName = "N",
     .apply = [](std::string_view value, ParseState& state) {
         // The limit in the test and the one in the message come from the same constant, but the
         // default in the help text is written out and must be changed by hand with defaultJobs.
         std::optional<int> jobs = numberIn(value, 1, CommandLine::maxJobs);
         if (!jobs) return refused("--jobs", "a number from 1 to " + std::to_string(CommandLine::maxJobs), value);
         state.line.jobs = *jobs;
         return Status::success();
     },
     .help = "load at most N feeds at a time (default 32), at most 6\n"
             "from one host; the output never depends on it",
     .numericValue = true},
    {.name = "--timeout",
     .valueName = "SECONDS",
     .apply = [](std::string_view value, ParseState& state) {
         // Zero is below the range, so it cannot be used to ask for no timeout.
         std::optional<int> seconds = numberIn(value, 1, CommandLine::maxTimeout);
         if (!seconds)
             return refused("--timeout", "a number of seconds from 1 to " + std::to_string(CommandLine::maxTimeout),
                            value);
         state.line.timeoutSeconds = *seconds;
         return Status::success();
     },
     .help = "fail a download that receives nothing for that long\n"
             "(default 30)"},
    {.name = "--max-time",
     .valueName = "SECONDS",
     .apply = [](std::string_view value, ParseState& state) {
         // Not compared with --timeout: a total time shorter than the timeout is accepted.
         std::optional<int> seconds = numberIn(value, 1, CommandLine::maxMaxTime);
         if (!seconds)
             return refused("--max-time", "a number of seconds from 1 to " + std::to_string(CommandLine::maxMaxTime),
                            value);
         state.line.maxTimeSeconds = *seconds;
         return Status::success();
     },
     .help = "fail a download or a registry answer that takes longer\n"
             "than that in all (default 600)"},
    {.name = "--max-size",
     .valueName = "BYTES",
     .apply = [](std::string_view value, ParseState& state) {
         // "512K" is stored as 524288, so code that uses the limit deals in plain bytes. The same
         // limit bounds the list files of --feeds.
         std::optional<std::uint64_t> bytes = parseSize(value);
         if (!bytes) return refused("--max-size", "a number of bytes, with K, M or G for units of 1024", value);
         state.line.maxSize = *bytes;
         return Status::success();
     },
     .help = "fail a feed or file larger than that, with K, M or G\n"
             "for units of 1024 (default 1G)"},
    {.name = "--quiet",
     .letter = 'q',
     .apply = [](std::string_view, ParseState& state) {
         state.line.quiet = true;
         return Status::success();
     },
     .help = "show no progress line on a terminal"},
    {.name = "--verbose",
     .letter = 'v',
     .citation = Citation::needed,
     .apply = [](std::string_view, ParseState& state) {
         state.line.verbose = true;
         return Status::success();
     },
     .help = "with --cite: end with one line on standard error of what\n"
             "the run added, read and completed"},
    {.name = "--enrich",
     .citation = Citation::turnsOn,
     .apply = [](std::string_view, ParseState& state) {
         // This row turns citation mode on itself. The registry options below only name --enrich
         // in needs, and so come to citation mode through it.
         state.line.enrich = true;
         return Status::success();
     },
     .help = "complete each entry with a DOI from the DOI registries\n"
             "(Crossref, DataCite), kept in a cache"},
    {.name = "--crossref-api",
     .valueName = "URL",
     .apply = [](std::string_view value, ParseState& state) {
         // An empty value fails this test, so the empty string keeps its meaning of the default
         // address.
         if (!isWebAddress(value)) return refused("--crossref-api", "an http or https URL", value);
         state.line.crossrefApi = value;
         return Status::success();
     },
     .help = "ask a mirror instead of api.crossref.org, api.datacite.org",
     .needs = "--enrich"},
    {.name = "--datacite-api",
     .valueName = "URL",
     .apply = [](std::string_view value, ParseState& state) {
         // This row has no help text because the one for --crossref-api names both registries; a
         // change to either row has to keep that text true.
         if (!isWebAddress(value)) return refused("--datacite-api", "an http or https URL", value);
         state.line.dataciteApi = value;
         return Status::success();
     },
     .needs = "--enrich"},
    {.name = "--pubmed-api",
     .valueName = "URL",
     .apply = [](std::string_view value, ParseState& state) {
         if (!isWebAddress(value)) return refused("--pubmed-api", "an http or https URL", value);
         state.line.pubmedApi = value;
         return Status::success();
     },
     .help = "ask a mirror of NCBI's E-utilities for PubMed's records",
     .needs = "--enrich"},
    {.name = "--ncbi-api-key",
     .valueName = "KEY",
     .apply = [](std::string_view value, ParseState& state) {
         // Emptiness is tested apart, since the search finds no wrong character in an empty text
         // and would accept it. Hexadecimal digits of either case pass, at any length.
         if (value.empty() || value.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
             return refused("--ncbi-api-key", "an NCBI API key", value);
         state.line.ncbiApiKey = value;
         return Status::success();
     },
     .help = "NCBI's API key: 10 PubMed requests a second instead of 3\n"
             "(also NCBI_API_KEY)",
     .needs = "--enrich"},
    {.name = "--mailto",
     .valueName = "ADDRESS",
     .apply = [](std::string_view value, ParseState& state) {
         // The check wants a local part and a domain, so an empty value is refused and an empty
         // mailto still means that none was given.
         if (!isMailAddress(value)) return refused("--mailto", "an e-mail address", value);
         state.line.mailto = value;
         return Status::success();
     },
     .help = "name yourself to the registries (also FEEDBIB_MAILTO)",
     .needs = "--enrich"},
    {.name = "--",
     .help = "read every later word as a feed, even one that looks\n"
             "like an option",
     .endsOptions = true},
    {.name = "--help", .letter = 'h', .help = "print this help and exit", .action = CommandLine::Action::showHelp},
    {.name = "--version",
     .letter = 'V',
     .help = "print the version and exit",
     .action = CommandLine::Action::showVersion},
};

}  // namespace

// The span takes its length from the array, so a new row is included without a count to update.
// The array has static storage, so the span stays valid after the call.
std::span<const OptionRow> optionTable() { return rows; }

}  // namespace feedbib
