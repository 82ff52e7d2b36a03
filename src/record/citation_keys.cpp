#include "record/citation_keys.hpp"
#include "record/family_particles.hpp"

#include "ascii_letters.hpp"

#include "text/case_folding.hpp"
#include "text/decomposition.hpp"
#include "text/scripts.hpp"
#include "text/text.hpp"

#include <optional>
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

void appendKeyCharacters(std::string& out, std::string_view letters) {
    for (char c : letters) {
        if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
    }
}

// The text's words, split at blanks.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        text::Found blank = text::findBlank(text);
        std::string_view word = text.substr(0, blank.pos);
        if (!word.empty()) out.push_back(word);
        if (blank.pos == text::npos) break;
        text.remove_prefix(blank.pos + blank.length);
    }
    return out;
}

std::string familyPart(const Citation& citation) {
    if (citation.authors.empty()) return {};
    const Person& first = citation.authors.front();
    std::string_view name = first.family.empty() ? std::string_view(first.given) : std::string_view(first.family);
    if (!first.isGroup) name = splitFamilyParticles(name).rest;
    std::string out;
    for (std::string_view part : words(name)) out += asciiKeyPart(part);
    return out;
}

// The longest word part a key takes.
constexpr std::size_t longestWordPart = 20;

std::string wordPart(const Citation& citation) {
    std::string title;
    for (const html::StyledRun& run : citation.title) title += run.text;
    for (std::string_view word : words(title)) {
        std::string folded = asciiKeyPart(word);
        if (!folded.empty() && !isStopWord(folded)) return folded.substr(0, longestWordPart);
    }
    return {};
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

}  // namespace

std::string asciiKeyPart(std::string_view text) {
    std::optional<bool> twins;  // found out when a letter needs it
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        text::CodePoint cp = text::decodeAt(text, i);
        i += cp.length;
        if (cp.value < 0x80) {
            char c = static_cast<char>(cp.value);
            appendKeyCharacters(out, std::string_view(&c, 1));
            continue;
        }
        if (std::string_view own = findAsciiLetters(cp.value); !own.empty()) {
            appendKeyCharacters(out, own);
            continue;
        }
        text::Decomposition parts = text::canonicalDecomposition(cp.value);
        if (parts.base < 0x80) {
            char base = static_cast<char>(parts.base);
            appendKeyCharacters(out, std::string_view(&base, 1));
        } else if (std::string_view own = findAsciiLetters(parts.base); !own.empty()) {
            appendKeyCharacters(out, own);
        } else if (std::string twin = text::latinTwin(cp.value);
                   !twin.empty() && (twins ? *twins : *(twins = takesLatinTwins(text)))) {
            out += asciiKeyPart(twin);  // a Cyrillic "М" typed in a Latin name
        } else if (text::CompatibilityForm form = text::compatibilityForm(cp.value);
                   form.kind != text::CompatibilityKind::none) {
            out += asciiKeyPart(form.text);  // "ﬁ", a fullwidth letter
        } else {
            appendKeyCharacters(out, text::asciiLetters(cp.value));  // "ħ"
        }
    }
    return out;
}

std::string baseKey(const Citation& citation) {
    std::string family = familyPart(citation);
    std::string key = family.empty() ? "anon" : family;
    if (citation.year > 0) key += std::to_string(citation.year);
    key += wordPart(citation);
    return key;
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

void CitationKeys::take(std::string_view key) { taken_.insert(fingerprintOf(text::foldedCase(key))); }

bool CitationKeys::isTaken(std::string_view key) const { return taken_.contains(fingerprintOf(text::foldedCase(key))); }

std::string CitationKeys::assign(const Citation& citation) {
    const std::string base = baseKey(citation);
    // Repeats of one base key start where the last one stopped, so that a
    // run of many alike keys takes linear time.
    auto repeated = nextSuffix_.find(base);
    std::size_t n = repeated == nextSuffix_.end() ? 0 : repeated->second;
    std::string key = n == 0 ? base : base + keySuffix(n);
    while (isTaken(key)) key = base + keySuffix(++n);
    ++n;
    taken_.insert(fingerprintOf(text::foldedCase(key)));
    if (n > 1) {
        if (repeated == nextSuffix_.end())
            nextSuffix_.emplace(base, n);
        else
            repeated->second = n;
    }
    return key;
}

}  // namespace feedbib::record
