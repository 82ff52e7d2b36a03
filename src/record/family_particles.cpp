#include "record/family_particles.hpp"

#include "record/citation_keys.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <string>
#include <vector>

namespace feedbib::record {

namespace {

// A word that starts with a lower-case letter, as a particle does ("van",
// "de", "von").
bool startsLowerCase(std::string_view word) {
    text::CodePoint first = text::decodeAt(word, 0);
    if (first.value < 0x80) return first.value >= 'a' && first.value <= 'z';
    std::string ascii = asciiKeyPart(word.substr(0, first.length));
    return !text::isCapitalLetter(first.value) && !ascii.empty() && ascii[0] >= 'a' && ascii[0] <= 'z';
}

}  // namespace

FamilyParts splitFamilyParticles(std::string_view family) {
    // Most family names start with a capital: no particles.
    if (family.empty() || !startsLowerCase(family)) return {{}, family};
    // The words, as offsets of their first and past their last byte.
    struct Word {
        std::size_t begin, end;
    };
    std::vector<Word> words;
    for (std::size_t at = 0; at < family.size();) {
        text::Found blank = text::findBlank(family.substr(at));
        std::size_t end = blank.pos == text::npos ? family.size() : at + blank.pos;
        if (end > at) words.push_back({at, end});
        if (blank.pos == text::npos) break;
        at = end + blank.length;
    }
    std::size_t count = 0;
    while (count + 1 < words.size() && startsLowerCase(family.substr(words[count].begin, words[count].end - words[count].begin)))
        ++count;
    if (count == 0) return {{}, family};
    return {family.substr(0, words[count - 1].end), family.substr(words[count].begin)};
}

}  // namespace feedbib::record
