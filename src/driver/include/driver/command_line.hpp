// The command line as data: the words after the program's name parsed,
// before anything runs, into what to do, the feeds in order (each with the
// PubMed mode it is read in) and the options of the run. Relies only on
// the standard library and the failure convention.
#pragma once

#include "base/result.hpp"
#include "record/key_pattern.hpp"
#include "record/title_case.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace feedbib {

namespace formats {
struct Format;
}

struct FeedArgument {
    std::string text;  // the word as it was given
    bool isPubMed = false;
    bool isList = false;  // --feeds: `text` names a file of feeds, read before the run
    bool operator==(const FeedArgument&) const = default;
};

struct CommandLine {
    enum class Action { convert, showHelp, showVersion };
    static constexpr int defaultJobs = 32;
    static constexpr int maxJobs = 1000;
    static constexpr int defaultTimeout = 30;
    static constexpr int maxTimeout = 86400;
    static constexpr int defaultMaxTime = 600;
    static constexpr int maxMaxTime = 86400;
    static constexpr std::uint64_t defaultMaxSize = std::uint64_t{1} << 30;

    Action action = Action::convert;
    std::vector<FeedArgument> feeds;
    bool cite = false;                    // citation mode, for the whole run
    std::vector<std::string> knownFiles;  // --known, in order
    int jobs = defaultJobs;               // transfers at a time
    int timeoutSeconds = defaultTimeout;  // a transfer that receives nothing that long fails
    int maxTimeSeconds = defaultMaxTime;  // a transfer that takes longer than that in all fails
    std::uint64_t maxSize = defaultMaxSize;  // bytes of any one source
    bool quiet = false;                   // no progress line on a terminal
    std::string cacheDirectory;           // --cache; empty: the default place
    bool noCache = false;                 // --no-cache
    bool readd = false;                   // --readd: entries the user deleted from --update FILE added again
    bool verbose = false;                 // -v: a report of the run on standard error at the end
    bool enrich = false;                  // --enrich: entries completed from the DOI registries
    std::string crossrefApi;              // --crossref-api; empty: the default
    std::string dataciteApi;              // --datacite-api; empty: the default
    std::string mailto;                   // --mailto; empty: none given
    std::string pubmedApi;                // --pubmed-api; empty: the default
    std::string ncbiApiKey;               // --ncbi-api-key; empty: none given
    const formats::Format* format = nullptr;  // --format; nothing when not given
    record::TitleCaseRule titleCase = record::TitleCaseRule::style;  // --title-case
    record::KeyPattern keys;              // --keys
    std::string outputFile;               // -o, --output: empty for standard output
    std::string updateFile;               // --update: empty for none
};

// Every option word of the option table ("-o" and "--output" for one
// row), for the manual page and the shell completions to be checked
// against.
std::span<const std::string_view> knownOptions();

// True for an e-mail address as far as a User-Agent and a query need it:
// a local part, "@" and a domain, without blanks, control characters,
// parentheses or backslashes (which would end a User-Agent's comment).
bool isMailAddress(std::string_view text);

// On success, the command line. On failure, the usage error ("unknown
// option --foo", "--cache needs --cite"), for the caller to write as
// "feedbib: MESSAGE (see --help)" and end with the usage status.
//
// Each option is a row of one table (option_table.hpp). Short options may
// be bundled behind one dash, the last taking the rest of the word or the
// next word as its value ("-qj8", "-qo FILE", "-oFILE"); a word with a
// letter that is no option is no option at all. The rules: --help (-h)
// and --version (-V) win wherever they stand before "--"; "--" makes
// every later word a feed; --pubmed, in any letter case, turns PubMed
// mode on for the feeds after it; --cite, and with it --known FILE,
// --update FILE, -o FILE (--output), --format NAME and --enrich, turn
// citation mode on for the whole run wherever they stand; -j N, -jN,
// --jobs N and --jobs=N take a number from 1 to 1000; --timeout SECONDS
// and --max-time SECONDS take a number from 1 to 86400; --max-size BYTES
// takes a number with an optional K, M or G (of 1024); --feeds FILE stands for the feeds the file
// lists, in its place (the file is read later; "-" is standard input,
// which nothing else may then read); -q and --quiet take no value;
// --cache DIR and --no-cache need citation mode and exclude each other;
// --crossref-api URL, --datacite-api URL and --mailto ADDRESS need
// --enrich, a URL is http or https, and an address holds an "@" and no
// blank; -o and --update may be given once each and not together, "-o -"
// is standard output and "--update -" an error. A value option takes
// "--name=VALUE" as well as "--name VALUE". Outside citation mode any
// other word is a feed, one that starts with "-" included; in citation
// mode such a word, but "-" (standard input), is an unknown option, and a
// run without a feed is an error.
Result<CommandLine> parseCommandLine(std::span<const std::string> words);

}  // namespace feedbib
