#include "driver/command_line.hpp"

#include "text/text.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace feedbib {

namespace {

constexpr std::string_view endOfOptions = "--";

const std::string_view optionWords[] = {
    "--pubmed", "--cite", "--known", "-j", "--jobs", "--", "-h", "--help", "-V", "--version",
};

bool isHelp(std::string_view word) { return word == "--help" || word == "-h"; }
bool isVersion(std::string_view word) { return word == "--version" || word == "-V"; }

// The value of an option that takes one: "--name=VALUE", or "-jVALUE" for
// a short name, or the next word. Nothing when the word is not the option.
struct OptionValue {
    bool matched = false;
    bool usesNextWord = false;
    std::string_view value;
};

OptionValue matchValueOption(std::string_view word, std::string_view longName, std::string_view shortName) {
    if (word == longName || (!shortName.empty() && word == shortName)) return {true, true, {}};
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
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > CommandLine::maxJobs)
        return std::nullopt;
    return jobs;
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

Result<CommandLine> parseCommandLine(std::span<const std::string> words) {
    CommandLine line;
    for (const std::string& word : words) {
        if (word == endOfOptions) break;
        if (isHelp(word) || isVersion(word)) {
            line.action = isHelp(word) ? CommandLine::Action::showHelp : CommandLine::Action::showVersion;
            return line;
        }
    }

    line.cite = citesAnywhere(words);
    bool isPubMed = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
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

        OptionValue known = matchValueOption(word, "--known", "");
        OptionValue jobs = matchValueOption(word, "--jobs", "-j");
        if (known.matched || jobs.matched) {
            std::string_view name = known.matched ? "--known" : "--jobs";
            OptionValue& option = known.matched ? known : jobs;
            if (option.usesNextWord) {
                if (i + 1 == words.size()) return Failure{std::string(name) + " needs a value"};
                option.value = words[++i];
            }
            if (known.matched) {
                if (!line.cite) return Failure{"--known needs --cite"};
                if (option.value.empty()) return Failure{"--known needs a file name"};
                line.knownFiles.emplace_back(option.value);
            } else {
                std::optional<int> count = parseJobs(option.value);
                if (!count)
                    return Failure{"--jobs needs a number from 1 to " + std::to_string(CommandLine::maxJobs) + ", not '" +
                                   std::string(option.value) + "'"};
                line.jobs = *count;
            }
            continue;
        }
        if (line.cite && word.size() > 1 && word.front() == '-') return Failure{"unknown option " + word};
        line.feeds.push_back({word, isPubMed});
    }
    if (line.cite && line.feeds.empty()) return Failure{"no feed given"};
    return line;
}

}  // namespace feedbib
