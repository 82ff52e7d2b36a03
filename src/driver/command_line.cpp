#include "driver/command_line.hpp"

#include "option_table.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace feedbib {

namespace {

using Citation = OptionRow::Citation;

const OptionRow* rowNamed(std::string_view name) {
    for (const OptionRow& row : optionTable())
        if (row.name == name || (row.anyCase && text::namesEqual(row.name, name))) return &row;
    return nullptr;
}

const OptionRow* rowLettered(char letter) {
    for (const OptionRow& row : optionTable())
        if (row.letter != 0 && row.letter == letter) return &row;
    return nullptr;
}

// One option a word holds, and its value when the word holds that too.
struct Piece {
    const OptionRow* row;
    std::optional<std::string_view> value;
};

// The options a word holds: "--name", "--name=VALUE", or short options
// bundled behind one "-" ("-q", "-qj8", "-o", "-oFILE"), the last of which
// may take the rest of the word as its value. Nothing when the word is no
// option at all: a feed, or in citation mode an unknown option.
std::optional<std::vector<Piece>> optionsIn(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return std::nullopt;
    if (word[1] == '-') {
        const std::size_t equals = word.find('=');
        const OptionRow* row = rowNamed(word.substr(0, equals));
        if (row == nullptr) return std::nullopt;
        if (equals == std::string_view::npos) return std::vector<Piece>{{row, std::nullopt}};
        if (row->valueName.empty()) return std::nullopt;
        return std::vector<Piece>{{row, word.substr(equals + 1)}};
    }
    std::vector<Piece> pieces;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const OptionRow* row = rowLettered(word[i]);
        if (row == nullptr) return std::nullopt;
        if (row->valueName.empty()) {
            pieces.push_back({row, std::nullopt});
            continue;
        }
        const std::string_view rest = word.substr(i + 1);
        if (rest.empty()) {
            pieces.push_back({row, std::nullopt});
        } else {
            if (row->numericValue && (rest[0] < '0' || rest[0] > '9')) return std::nullopt;
            pieces.push_back({row, rest});
        }
        break;
    }
    return pieces;
}

// A word of the command line read: an option with its value (from the
// same word or the next), or a word that is no option.
struct Item {
    std::string_view word;
    const OptionRow* row = nullptr;  // nothing for a word that is no option
    std::optional<std::string_view> value;
    bool afterEnd = false;  // after "--": a feed whatever it looks like
};

std::vector<Item> itemsOf(std::span<const std::string> words) {
    std::vector<Item> items;
    bool ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        std::optional<std::vector<Piece>> pieces = ended ? std::nullopt : optionsIn(word);
        if (!pieces) {
            items.push_back({word, nullptr, std::nullopt, ended});
            continue;
        }
        for (const Piece& piece : *pieces) {
            if (piece.row->endsOptions) {
                ended = true;
                continue;
            }
            Item item{word, piece.row, piece.value};
            if (!piece.row->valueName.empty() && !item.value && i + 1 < words.size()) item.value = words[++i];
            items.push_back(item);
        }
    }
    return items;
}

// --help or --version, when one of them stands before "--": the first.
std::optional<CommandLine::Action> requestedAction(std::span<const std::string> words) {
    for (const std::string& word : words) {
        if (word == "--") break;
        if (std::optional<std::vector<Piece>> pieces = optionsIn(word))
            for (const Piece& piece : *pieces)
                if (piece.row->action != CommandLine::Action::convert) return piece.row->action;
    }
    return std::nullopt;
}

bool contains(const std::vector<const OptionRow*>& rows, const OptionRow* row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Applies one option of the line, the rules of its row checked first;
// `given` holds the rows applied so far.
Status applyOption(const OptionRow& row, std::optional<std::string_view> value, ParseState& state,
                   std::vector<const OptionRow*>& given) {
    const std::string name(row.name);
    if (!row.valueName.empty() && !value) return Status::failure(name + " needs a value");
    if (row.citation == Citation::needed && !state.line.cite) return Status::failure(name + " needs --cite");
    if (!row.emptyValue.empty() && value->empty()) return Status::failure(name + " needs " + std::string(row.emptyValue));
    if (row.once && contains(given, &row)) return Status::failure(name + " may be given only once");
    given.push_back(&row);
    return row.apply(value.value_or(std::string_view()), state);
}

// Options that cannot be given together, and what the usage error says.
struct Exclusion {
    std::string_view first, second, message;
};
constexpr Exclusion exclusions[] = {
    {"--cache", "--no-cache", "--cache and --no-cache exclude each other"},
    {"--output", "--update", "--output and --update cannot be used together"},
};

// The rules between options, once every one is applied.
Status checkTogether(const ParseState& state, const std::vector<const OptionRow*>& given) {
    for (const OptionRow& row : optionTable())
        if (!row.needs.empty() && contains(given, &row) && !contains(given, rowNamed(row.needs)))
            return Status::failure(std::string(row.name) + " needs " + std::string(row.needs));
    for (const Exclusion& exclusion : exclusions)
        if (contains(given, rowNamed(exclusion.first)) && contains(given, rowNamed(exclusion.second)))
            return Status::failure(std::string(exclusion.message));
    // Standard input is read once: as a list, or as a feed.
    const auto readsStandardInput = [](const FeedArgument& feed) { return feed.text == "-"; };
    const auto listsOnStandardInput = [](const FeedArgument& feed) { return feed.text == "-" && feed.isList; };
    if (std::count_if(state.line.feeds.begin(), state.line.feeds.end(), listsOnStandardInput) > 0 &&
        std::count_if(state.line.feeds.begin(), state.line.feeds.end(), readsStandardInput) > 1)
        return Status::failure("--feeds - reads the list from standard input, which nothing else may read");
    if (state.line.cite && state.line.feeds.empty()) return Status::failure("no feed given");
    return Status::success();
}

}  // namespace

std::span<const std::string_view> knownOptions() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> all;
        for (const OptionRow& row : optionTable()) {
            if (row.letter != 0) all.push_back(std::string("-") + row.letter);
            all.emplace_back(row.name);
        }
        return all;
    }();
    static const std::vector<std::string_view> views(words.begin(), words.end());
    return views;
}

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
    ParseState state;
    if (std::optional<CommandLine::Action> action = requestedAction(words)) {
        state.line.action = *action;
        return state.line;
    }
    const std::vector<Item> items = itemsOf(words);
    for (const Item& item : items)
        if (item.row != nullptr && item.row->citation == Citation::turnsOn) state.line.cite = true;

    std::vector<const OptionRow*> given;
    for (const Item& item : items) {
        // -h or -V after a "--" that an option took as its value ("-o --
        // -V") still wins.
        if (item.row != nullptr && item.row->action != CommandLine::Action::convert) {
            ParseState action;
            action.line.action = item.row->action;
            return action.line;
        }
        if (item.row != nullptr) {
            if (Status applied = applyOption(*item.row, item.value, state, given); !applied) return Failure{applied.message()};
            continue;
        }
        const bool looksLikeOption = item.word.size() > 1 && item.word.front() == '-';
        if (state.line.cite && !item.afterEnd && looksLikeOption)
            return Failure{"unknown option " + std::string(item.word)};
        state.line.feeds.push_back({std::string(item.word), state.isPubMed});
    }
    if (Status together = checkTogether(state, given); !together) return Failure{together.message()};
    return state.line;
}

}  // namespace feedbib
