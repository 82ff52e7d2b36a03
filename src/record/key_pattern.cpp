/*
 * Reads the text of a key pattern, such as "{family}-{year}", into an ordered list of pieces, each
 * a named part or a run of literal characters. The scan goes left to right once and stops with a
 * Failure at the first thing it can't accept. Two flags gathered on the way are judged only after
 * the whole text is read.
 */
#include "record/key_pattern.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace feedbib::record {

namespace {

using Part = KeyPattern::Part;

constexpr std::array<std::pair<std::string_view, Part>, 6> partNames = {{
    {"family", Part::family},
    {"year", Part::year},
    {"word", Part::word},
    {"words2", Part::words2},
    {"journal", Part::journal},
    {"page", Part::page},
}};

// Written out by hand for the failure messages, so a part added to partNames must be added here
// too.
constexpr std::string_view partList = "{family}, {year}, {word}, {words2}, {journal} and {page}";

bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}

}  // namespace

KeyPattern::KeyPattern() : pieces_{{Part::family, {}}, {Part::year, {}}, {Part::word, {}}} {}

// Compares pieces, so a parsed "{family}{year}{word}" counts as the default too.
bool KeyPattern::isDefault() const { return pieces_ == KeyPattern().pieces_; }

Result<KeyPattern> KeyPattern::parse(std::string_view text) {
    KeyPattern pattern;
    // The constructor has filled in the default pieces; parsed ones would otherwise follow them.
    pattern.pieces_.clear();
    bool named = false;
    bool neverEmpty = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            std::size_t close = text.find('}', i);
            if (close == std::string_view::npos)
                return Failure{"leaves a { unclosed"};
            std::string_view name = text.substr(i + 1, close - i - 1);
            auto found = std::find_if(partNames.begin(), partNames.end(),
                                      [&](const auto& entry) { return entry.first == name; });
            if (found == partNames.end())
                return Failure{"names an unknown part {" + std::string(name) + "} (the parts are " +
                               std::string(partList) + ")"};
            pattern.pieces_.push_back({found->second, {}});
            named = true;
            // Only {family} counts here: "{year}{word}" is refused at the end, while "{year}-"
            // passes through its literal.
            neverEmpty = neverEmpty || found->second == Part::family;
            i = close + 1;
            continue;
        }
        // A "}" with no "{" before it ends up here and is refused.
        if (!isKeyCharacter(text[i]))
            return Failure{"holds '" + std::string(1, text[i]) +
                           "', which a key may not hold (only letters, digits, -_:. and the parts)"};
        // Neighbouring literals share one piece: "a-{year}b" gives "a-", year, "b".
        if (pattern.pieces_.empty() || pattern.pieces_.back().part != Part::text)
            pattern.pieces_.push_back({Part::text, {}});
        pattern.pieces_.back().text += text[i];
        neverEmpty = true;
        ++i;
    }
    if (!named)
        return Failure{"names no part (the parts are " + std::string(partList) + ")"};
    if (!neverEmpty)
        return Failure{"can give an empty key (it needs {family} or a character of its own)"};
    return pattern;
}

}  // namespace feedbib::record
