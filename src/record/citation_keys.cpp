#include "record/citation_keys.hpp"
#include "record/family_particles.hpp"

#include "ascii_letters.hpp"

#include "text/case_folding.hpp"
#include "text/decomposition.hpp"
#include "text/scripts.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace feedbib::record {

namespace {

constexpr std::string_view stopWords[] = {
    "a", "an", "the", "on", "of", "in", "for", "to", "and", "with", "from", "at", "by", "via",
};

bool isStopWord(std::string_view word) {
    for (std::string_view stop : stopWords)
        if (word == stop) return true;
    return false;
}

void appendKeyCharacter(std::string& out, char c) {
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
}

void appendKeyCharacters(std::string& out, std::string_view letters) {
    for (char c : letters) appendKeyCharacter(out, c);
}

// True when the text's letters of another script are typing slips for
// Latin letters.
bool takesLatinTwins(std::string_view text) {
    std::u32string codePoints;
    for (std::size_t i = 0; i < text.size();) {
        text::CodePoint cp = text::decodeAt(text, i);
        codePoints += cp.value;
        i += cp.length;
    }
    return text::takesLatinTwins(codePoints);
}

// Appends the text folded as asciiKeyPart folds it.
void appendAsciiKeyPart(std::string& out, std::string_view text) {
    std::optional<bool> twins;  // found out when a letter needs it
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            appendKeyCharacter(out, text[i++]);
            continue;
        }
        text::CodePoint cp = text::decodeAt(text, i);
        i += cp.length;
        if (std::string_view own = findAsciiLetters(cp.value); !own.empty()) {
            appendKeyCharacters(out, own);
            continue;
        }
        text::Decomposition parts = text::canonicalDecomposition(cp.value);
        if (parts.base < 0x80) {
            appendKeyCharacter(out, static_cast<char>(parts.base));
        } else if (std::string_view own = findAsciiLetters(parts.base); !own.empty()) {
            appendKeyCharacters(out, own);
        } else if (std::string twin = text::latinTwin(cp.value);
                   !twin.empty() && (twins ? *twins : *(twins = takesLatinTwins(text)))) {
            appendAsciiKeyPart(out, twin);  // a Cyrillic "М" typed in a Latin name
        } else if (text::CompatibilityForm form = text::compatibilityForm(cp.value);
                   form.kind != text::CompatibilityKind::none) {
            appendAsciiKeyPart(out, form.text);  // "ﬁ", a fullwidth letter
        } else {
            appendKeyCharacters(out, text::asciiLetters(cp.value));  // "ħ"
        }
    }
}

// The most words of an organisation's name a key takes.
constexpr std::size_t groupWords = 3;

// The text's words, split at blanks, one at a time: each call gives the
// next word and drops it and the blanks before it from the text; empty
// when no word is left.
std::string_view nextWord(std::string_view& text) {
    while (!text.empty()) {
        text::Found blank = text::findBlank(text);
        std::string_view word = text.substr(0, blank.pos);
        text.remove_prefix(blank.pos == text::npos ? text.size() : blank.pos + blank.length);
        if (!word.empty()) return word;
    }
    return {};
}

// True when the text holds a letter of a script other than Latin.
bool holdsOtherScript(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        text::CodePoint cp = text::decodeAt(text, i);
        i += cp.length;
        if (text::Script script = text::scriptOf(cp.value); script == text::Script::greek || script == text::Script::other)
            return true;
    }
    return false;
}

// Appends the name's words as key characters: an organisation's first
// words that give any, at most groupWords of them.
void appendNameWords(std::string& key, std::string_view name, bool isGroup) {
    std::size_t words = 0;
    for (std::string_view part = nextWord(name); !part.empty(); part = nextWord(name)) {
        const std::size_t before = key.size();
        appendAsciiKeyPart(key, part);
        if (isGroup && key.size() > before && ++words == groupWords) return;
    }
}

void appendFamilyPart(std::string& key, const Citation& citation) {
    if (citation.authors.empty()) return;
    const Person& first = citation.authors.front();
    std::string_view name = first.family.empty() ? std::string_view(first.given) : std::string_view(first.family);
    if (!first.isGroup) name = splitFamilyParticles(name).rest;
    // A name of another script (Cyrillic, Greek, CJK), not one with a
    // letter slipped in from one, gives its Latin transliteration.
    if (holdsOtherScript(name) && !takesLatinTwins(name))
        appendNameWords(key, text::latinTransliteration(name), first.isGroup);
    else
        appendNameWords(key, name, first.isGroup);
}

// The longest word part a key takes.
constexpr std::size_t longestWordPart = 20;

// The title's runs as one text, joined into `joined` when there are several.
std::string_view titleText(const Citation& citation, std::string& joined) {
    if (citation.title.size() == 1) return citation.title.front().text;
    for (const text::StyledRun& run : citation.title) joined += run.text;
    return joined;
}

// Appends the title's first `count` words that are not stop words, each
// folded and cut to the longest word part.
void appendWordsPart(std::string& key, const Citation& citation, int count) {
    std::string joined;
    std::string_view title = titleText(citation, joined);
    for (std::string_view word = nextWord(title); !word.empty() && count > 0; word = nextWord(title)) {
        const std::size_t start = key.size();
        appendAsciiKeyPart(key, word);
        std::string_view folded = std::string_view(key).substr(start);
        if (!folded.empty() && !isStopWord(folded)) {
            key.resize(start + std::min(folded.size(), longestWordPart));
            --count;
        } else {
            key.resize(start);
        }
    }
}

// Appends the first letter or digit of each word of the journal's name
// that is not a stop word: "Journal of the American Chemical Society"
// gives "jacs".
void appendJournalPart(std::string& key, const Citation& citation) {
    std::string_view journal = citation.journal;
    std::string folded;
    for (std::string_view word = nextWord(journal); !word.empty(); word = nextWord(journal)) {
        folded.clear();
        appendAsciiKeyPart(folded, word);
        if (!folded.empty() && !isStopWord(folded)) key += folded.front();
    }
}

void appendPart(std::string& key, const Citation& citation, const KeyPattern::Piece& piece) {
    switch (piece.part) {
        case KeyPattern::Part::text: key += piece.text; break;
        case KeyPattern::Part::family: {
            const std::size_t start = key.size();
            appendFamilyPart(key, citation);
            if (key.size() == start) key += "anon";
            break;
        }
        case KeyPattern::Part::year:
            if (citation.year > 0) key += std::to_string(citation.year);
            break;
        case KeyPattern::Part::word: appendWordsPart(key, citation, 1); break;
        case KeyPattern::Part::words2: appendWordsPart(key, citation, 2); break;
        case KeyPattern::Part::journal: appendJournalPart(key, citation); break;
        case KeyPattern::Part::page: appendAsciiKeyPart(key, citation.firstPage); break;
    }
}

// The fingerprint of a key without its letter case. The keys this class
// gives are lower-case ASCII, their own folded form.
Fingerprint keyFingerprint(std::string_view key) {
    bool folded = std::all_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80 && !(c >= 'A' && c <= 'Z');
    });
    return folded ? fingerprintOf(key) : fingerprintOf(text::foldedCase(key));
}

}  // namespace

std::string asciiKeyPart(std::string_view text) {
    std::string out;
    appendAsciiKeyPart(out, text);
    return out;
}

std::string baseKey(const Citation& citation, const KeyPattern& pattern) {
    std::string key;
    key.reserve(32);
    for (const KeyPattern::Piece& piece : pattern.pieces()) appendPart(key, citation, piece);
    return key;
}

std::string_view firstKeyWord(std::string_view title) {
    std::string folded;
    for (std::string_view word = nextWord(title); !word.empty(); word = nextWord(title)) {
        folded.clear();
        appendAsciiKeyPart(folded, word);
        if (!folded.empty() && !isStopWord(folded)) return word;
    }
    return {};
}

std::string keySuffix(std::size_t n) {
    std::string suffix;
    while (n > 0) {
        --n;
        suffix.insert(suffix.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    }
    return suffix;
}

void CitationKeys::take(std::string_view key) { taken_.insert(keyFingerprint(key)); }

bool CitationKeys::isTaken(std::string_view key) const { return taken_.contains(keyFingerprint(key)); }

CitationKeys::CitationKeys(KeyPattern pattern) : pattern_(std::move(pattern)) {}

std::string CitationKeys::assign(const Citation& citation) {
    const std::string base = baseKey(citation, pattern_);
    // Repeats of one base key start where the last one stopped, so that a
    // run of many alike keys takes linear time.
    auto repeated = nextSuffix_.find(base);
    std::size_t n = repeated == nextSuffix_.end() ? 0 : repeated->second;
    std::string key = n == 0 ? base : base + keySuffix(n);
    Fingerprint print = keyFingerprint(key);
    while (taken_.contains(print)) {
        key = base + keySuffix(++n);
        print = keyFingerprint(key);
    }
    ++n;
    taken_.insert(print);
    if (n > 1) {
        if (repeated == nextSuffix_.end())
            nextSuffix_.emplace(base, n);
        else
            repeated->second = n;
    }
    return key;
}

}  // namespace feedbib::record
