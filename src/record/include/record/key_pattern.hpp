// A pattern of citation keys, as --keys gives it: characters of its own
// and the parts {family}, {year}, {word}, {words2}, {journal} and {page}
// (citation_keys.hpp says what each holds). The default is
// {family}{year}{word}. Relies on the failure convention.
#pragma once

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::record {

class KeyPattern {
public:
    enum class Part { text, family, year, word, words2, journal, page };
    struct Piece {
        Part part;
        std::string text;  // the characters of a text piece; empty for the others
        bool operator==(const Piece&) const = default;
    };

    // {family}{year}{word}.
    KeyPattern();

    // On success, the pattern of the text: its parts, and between them
    // letters, digits and "-_:." of its own. On failure, what is wrong
    // with it, for the caller to put after the pattern in a usage error
    // ("can give an empty key (...)"): an unknown or unclosed part, a
    // character a key may not hold, no part at all, or a pattern that can
    // give an empty key (one with neither {family}, which gives "anon"
    // when there is no author, nor a character of its own).
    static Result<KeyPattern> parse(std::string_view text);

    const std::vector<Piece>& pieces() const { return pieces_; }

    // True for {family}{year}{word}.
    bool isDefault() const;

private:
    std::vector<Piece> pieces_;
};

}  // namespace feedbib::record
