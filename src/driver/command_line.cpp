/*
 * Turns the words of the command line into a CommandLine or into the first failure met. Help and
 * version are looked for before all else, so they win over mistakes elsewhere. Then the mode is
 * fixed, and one pass over the words fills in the settings and collects the feeds in order. Rules
 * about combinations of options are checked after that pass, when the order of the words no longer
 * matters. The parse helpers give nothing for a bad value and leave the wording of the failure to
 * the caller.
 */
#include "driver/command_line.hpp"

#include "text/text.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace feedbib {

namespace {

constexpr std::string_view endOfOptions = "--";

// Handed out by knownOptions and not consulted by the parsing below, so a new option has to be
// added in both places.
const std::string_view optionWords[] = {
    "--pubmed", "--cite", "--known", "--format", "-o", "--output", "--update", "--feeds", "-j", "--jobs", "--timeout", "--max-size",
    "-q",       "--quiet", "--",     "-h",      "--help", "-V", "--version", "--cache", "--no-cache",
    "--enrich", "--crossref-api", "--datacite-api", "--mailto",
};

bool isHelp(std::string_view word) { return word == "--help" || word == "-h"; }
bool isVersion(std::string_view word) { return word == "--version" || word == "-V"; }

// The value of an option that takes one: "--name=VALUE", or "-jVALUE" for
// a short name, or the next word. Nothing when the word is not the option.
struct OptionValue {
    bool matched = false;
    // Set when the word is the bare name. The value is then empty, and the caller must fetch the
    // next word.
    bool usesNextWord = false;
    std::string_view value;
};

// With "--jobs" and "-j", both "--jobs=8" and "-j8" give "8", while "-j" alone asks for the next
// word. "--jobs=" matches with an empty value, which the caller has to judge.
OptionValue matchValueOption(std::string_view word, std::string_view longName, std::string_view shortName) {
    if (word == longName || (!shortName.empty() && word == shortName)) return {true, true, {}};
    // The size test keeps the look at the '=' inside the word, and the '=' keeps a longer name
    // such as "--feedsX" from matching "--feeds".
    if (word.size() > longName.size() && word.substr(0, longName.size()) == longName && word[longName.size()] == '=')
        return {true, false, word.substr(longName.size() + 1)};
    // "-j8"; a word like "-junk" is no such option.
    if (!shortName.empty() && word.size() > shortName.size() && word.substr(0, shortName.size()) == shortName &&
        word[shortName.size()] >= '0' && word[shortName.size()] <= '9')
        return {true, false, word.substr(shortName.size())};
    return {};
}

std::optional<int> parseJobs(std::string_view text) {
    int jobs = 0;
    // from_chars stops without an error at the first character that is no digit, so the end is
    // compared too: "8x" reads 8, stops at the 'x' and is refused. An empty or overflowing number
    // sets the error, and a negative one falls to the lower bound.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > CommandLine::maxJobs)
        return std::nullopt;
    return jobs;
}

std::optional<int> parseTimeout(std::string_view text) {
    int seconds = 0;
    // Checked as in parseJobs, with maxTimeout as the upper bound.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > CommandLine::maxTimeout)
        return std::nullopt;
    return seconds;
}

// "1048576", "512K", "3M", "1G" (units of 1024, either letter case).
std::optional<std::uint64_t> parseSize(std::string_view text) {
    int shift = 0;
    if (!text.empty()) {
        switch (text.back()) {
        case 'K': case 'k': shift = 10; break;
        case 'M': case 'm': shift = 20; break;
        case 'G': case 'g': shift = 30; break;
        default: break;
        }
        // The unit has to go before the digits are read, since they must fill the rest of the
        // text. "K" alone leaves nothing to read and is refused.
        if (shift != 0) text.remove_suffix(1);
    }
    std::uint64_t count = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The limit is shifted down instead of the count up, so the test itself cannot overflow and
    // the result stays below 2^63. With G the largest count is 8589934591; "3M" gives 3 << 20,
    // which is 3145728.
    if (error != std::errc() || end != text.data() + text.size() || count < 1 || count > (UINT64_MAX >> 1) >> shift)
        return std::nullopt;
    return count << shift;
}

// "bibtex, biblatex, csl-json, ris".
std::string formatNames() {
    std::string names;
    for (std::string_view name : writers::outputFormatNames()) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// An http or https URL, for a registry's API.
bool isWebAddress(std::string_view text) {
    for (std::string_view scheme : {"http://", "https://"})
        if (text.size() > scheme.size() && text::namesEqual(text.substr(0, scheme.size()), scheme)) return true;
    return false;
}

// Whether citation mode is on: --cite stands somewhere before "--".
bool citesAnywhere(std::span<const std::string> words) {
    for (const std::string& word : words) {
        if (word == endOfOptions) return false;
        if (word == "--cite") return true;
    }
    return false;
}

}  // namespace

std::span<const std::string_view> knownOptions() { return optionWords; }

bool isMailAddress(std::string_view text) {
    std::size_t at = text.find('@');
    // The first '@' needs text on both sides, so "@b", "a@" and an empty text are refused.
    if (at == 0 || at == std::string_view::npos || at + 1 == text.size() || text.size() > 254) return false;
    for (char c : text) {
        // Read as unsigned so that bytes from 0x80 up do not turn negative where char is signed
        // and get refused along with the control characters.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= ' ' || byte == 0x7f || c == '(' || c == ')' || c == '\\') return false;
    }
    return true;
}

Result<CommandLine> parseCommandLine(std::span<const std::string> words) {
    CommandLine line;
    // The first help or version word before "--" ends the parsing at once, and the settings keep
    // their defaults.
    for (const std::string& word : words) {
        if (word == endOfOptions) break;
        if (isHelp(word) || isVersion(word)) {
            line.action = isHelp(word) ? CommandLine::Action::showHelp : CommandLine::Action::showVersion;
            return line;
        }
    }

    // Found ahead of the main pass so that --cite may stand after the options that need it, as in
    // "--known a.bib --cite".
    line.cite = citesAnywhere(words);
    // Each feed takes the state at its own place: in "a.xml --pubmed b.xml" only b.xml is marked.
    bool isPubMed = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--" every word is a feed, even one that begins with '-'.
        if (optionsEnded) {
            line.feeds.push_back({word, isPubMed});
            continue;
        }
        if (word == endOfOptions) {
            optionsEnded = true;
            continue;
        }
        if (text::namesEqual(word, "--pubmed")) {
            isPubMed = true;
            continue;
        }
        if (word == "--cite") continue;

        if (word == "-q" || word == "--quiet") {
            line.quiet = true;
            continue;
        }
        if (word == "--enrich") {
            if (!line.cite) return Failure{word + " needs --cite"};
            line.enrich = true;
            continue;
        }
        if (word == "--no-cache") {
            if (!line.cite) return Failure{word + " needs --cite"};
            line.noCache = true;
            continue;
        }

        // Long and short names, with an empty short name for none. Every name here needs its own
        // branch below, because the last else takes whatever is left as --feeds.
        static constexpr std::pair<std::string_view, std::string_view> valueOptions[] = {
            {"--known", ""}, {"--format", ""}, {"--output", "-o"}, {"--update", ""}, {"--jobs", "-j"}, {"--timeout", ""}, {"--max-size", ""}, {"--feeds", ""}, {"--cache", ""},
            {"--crossref-api", ""}, {"--datacite-api", ""}, {"--mailto", ""},
        };
        std::string_view name;
        OptionValue option;
        for (const auto& [longName, shortName] : valueOptions) {
            // Overwritten on each round, so when no name fits, the last round leaves it unmatched.
            option = matchValueOption(word, longName, shortName);
            if (option.matched) {
                name = longName;
                break;
            }
        }
        if (option.matched) {
            if (option.usesNextWord) {
                if (i + 1 == words.size()) return Failure{std::string(name) + " needs a value"};
                // Moving i on keeps the main loop from reading the value again as an option or a
                // feed.
                option.value = words[++i];
            }
            const std::string value(option.value);
            if (name == "--known") {
                if (!line.cite) return Failure{"--known needs --cite"};
                if (value.empty()) return Failure{"--known needs a file name"};
                line.knownFiles.push_back(value);
            } else if (name == "--format") {
                if (!line.cite) return Failure{"--format needs --cite"};
                std::optional<writers::OutputFormat> format = writers::outputFormatNamed(value);
                if (!format) return Failure{"--format needs one of " + formatNames() + ", not '" + value + "'"};
                line.format = *format;
            } else if (name == "--output" || name == "--update") {
                if (!line.cite) return Failure{std::string(name) + " needs --cite"};
                if (value.empty()) return Failure{std::string(name) + " needs a file name"};
                // An empty string stands for "not given yet", which works because empty file names
                // were refused just above. The reference lets one check for repeats serve both
                // options.
                std::string& file = name == "--output" ? line.outputFile : line.updateFile;
                if (!file.empty()) return Failure{std::string(name) + " may be given only once"};
                file = value;
            } else if (name == "--crossref-api" || name == "--datacite-api" || name == "--mailto") {
                if (!line.cite) return Failure{std::string(name) + " needs --cite"};
                if (name == "--mailto") {
                    if (!isMailAddress(value)) return Failure{"--mailto needs an e-mail address, not '" + value + "'"};
                    line.mailto = value;
                } else {
                    if (!isWebAddress(value))
                        return Failure{std::string(name) + " needs an http or https URL, not '" + value + "'"};
                    (name == "--crossref-api" ? line.crossrefApi : line.dataciteApi) = value;
                }
            } else if (name == "--cache") {
                if (!line.cite) return Failure{"--cache needs --cite"};
                if (value.empty()) return Failure{"--cache needs a folder"};
                // A repeated --cache replaces the earlier folder, whereas each --known adds a
                // file.
                line.cacheDirectory = value;
            } else if (name == "--jobs") {
                std::optional<int> count = parseJobs(value);
                if (!count)
                    return Failure{"--jobs needs a number from 1 to " + std::to_string(CommandLine::maxJobs) + ", not '" +
                                   value + "'"};
                line.jobs = *count;
            } else if (name == "--timeout") {
                std::optional<int> seconds = parseTimeout(value);
                if (!seconds)
                    return Failure{"--timeout needs a number of seconds from 1 to " +
                                   std::to_string(CommandLine::maxTimeout) + ", not '" + value + "'"};
                line.timeoutSeconds = *seconds;
            } else if (name == "--max-size") {
                std::optional<std::uint64_t> bytes = parseSize(value);
                if (!bytes)
                    return Failure{"--max-size needs a number of bytes, with K, M or G for units of 1024, not '" +
                                   value + "'"};
                line.maxSize = *bytes;
            } else {
                if (value.empty()) return Failure{"--feeds needs a file name"};
                // Takes its place among the feeds in the order given, with the --pubmed state
                // reached so far; the third value sets it apart from a feed named directly.
                line.feeds.push_back({value, isPubMed, true});
            }
            continue;
        }
        // Only citation mode refuses unknown options; the default mode takes such a word as a
        // feed. A lone "-" counts as a feed in both.
        if (line.cite && word.size() > 1 && word.front() == '-') return Failure{"unknown option " + word};
        line.feeds.push_back({word, isPubMed});
    }
    // Checked after the pass so that --enrich may come after these options. Not being empty proves
    // that one was given, since their checks refuse empty values.
    if (!line.enrich) {
        if (!line.crossrefApi.empty()) return Failure{"--crossref-api needs --enrich"};
        if (!line.dataciteApi.empty()) return Failure{"--datacite-api needs --enrich"};
        if (!line.mailto.empty()) return Failure{"--mailto needs --enrich"};
    }
    if (line.noCache && !line.cacheDirectory.empty()) return Failure{"--cache and --no-cache exclude each other"};
    // Outside citation mode an empty list of feeds is passed on to the caller.
    if (line.cite && line.feeds.empty()) return Failure{"no feed given"};
    if (!line.outputFile.empty() && !line.updateFile.empty()) return Failure{"--output and --update cannot be used together"};
    return line;
}

}  // namespace feedbib
