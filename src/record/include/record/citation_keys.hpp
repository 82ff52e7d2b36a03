// Citation keys: by default `family` + `year` + `word`
// (muller2024dynamics), or the parts of a key pattern, and the set of keys
// already taken in a run, which gives each citation the next free one.
// Relies on the ASCII forms of letters of this folder (ascii_letters) and
// on the Unicode operations of the text folder.
#pragma once

#include "record/citation.hpp"
#include "record/fingerprints.hpp"
#include "record/key_pattern.hpp"

#include <string>
#include <string_view>
#include <cstddef>
#include <unordered_map>

namespace feedbib::record {

// The text folded to the ASCII letters and digits of a key, lowercase:
// accented letters lose their accents, special letters take their ASCII
// spelling ("ß" gives "ss", "ø" gives "o"), anything else goes.
std::string asciiKeyPart(std::string_view text);

// The key a citation would have if no other were taken: the pattern's
// parts, each folded by asciiKeyPart, and its own characters. {family} is
// the first author's family name without its particles (leading words in
// lower case) and blanks, or "anon" for an author that is missing or
// folds to nothing; {year} the year; {word} the first word of the title
// that is not one of "a an the on of in for to and with from at by via",
// at most 20 characters, and {words2} the first two such words; {journal}
// the first letter of each of the journal's words that is not one of
// those ("jacs"); {page} the first page. A part with nothing to give is
// left out. The default pattern gives muller2024dynamics.
std::string baseKey(const Citation& citation, const KeyPattern& pattern = {});

// The title's first word that {word} takes, as the title writes it
// (blanks split it from the others); empty when there is none.
std::string_view firstKeyWord(std::string_view title);

// The keys taken so far, compared without letter case.
class CitationKeys {
public:
    explicit CitationKeys(KeyPattern pattern = {});

    // Counts a key as taken (one of a --known file's keys).
    void take(std::string_view key);

    // True when the key is taken, whatever its letter case.
    bool isTaken(std::string_view key) const;

    // The citation's base key, or the first of it followed by "a", "b",
    // ... "z", "aa", "ab", ... that is free; the key is taken from then on.
    std::string assign(const Citation& citation);

private:
    KeyPattern pattern_;
    FingerprintSet taken_;  // of the keys, case-folded
    // Base keys that have been given a suffix: the next suffix to try. A
    // base key given none starts from none again, which takes the same
    // key: every key before the next suffix is taken.
    std::unordered_map<std::string, std::size_t> nextSuffix_;
};

// The suffix for the n-th repeat of a key, from 1: "a" ... "z", "aa", "ab",
// ... "zz", "aaa", ...
std::string keySuffix(std::size_t n);

}  // namespace feedbib::record
