// Names read in two steps, each a table tried in order: the list readings
// cut one element's text into the texts of its persons, and the person
// forms read each of those into family, given and suffix. The words that
// the rules turn on (particles, suffixes, the words that make a group) are
// data below, not conditions in the code.
#include "record/person_names.hpp"

#include "name_marks.hpp"
#include "record/citation_keys.hpp"

#include "text/ascii.hpp"
#include "text/mis_decoding.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace feedbib::record {
namespace {

using text::equalsIgnoringAsciiCase;

// Lower-case words that belong to the family name after them, compared as
// written.
constexpr std::string_view particles[] = {"van", "von", "zu",  "der", "den", "de",  "da",  "di",  "do", "du",
                                          "del", "della", "dal", "dalla", "dos", "das", "le", "la", "bin", "al",
                                          "el",  "ter", "ten"};

// Capitalised particles: they belong to the family name when they stand
// after a given name, with every word after them ("Julian De Freitas",
// "Solange Da Silva Pinto"); a first word is a given name ("Di Zhang").
// Written in capitals ("EL"), they are the same words.
constexpr std::string_view capitalisedParticles[] = {"De",  "Di",  "Da",    "Del", "Della", "Dal", "Dalla",
                                                     "Dos", "Das", "Du",    "Le",  "La",    "Lo",  "El",
                                                     "Al",  "Van", "Von",   "Den", "Ter",   "Ten"};

// The capitalised particles that lead a family name before its comma
// ("De Grandis, Rone Aparecido"); "Di", "Da" and "Le" are given names too
// ("Di Zhang, Wei Chen" names two persons).
constexpr std::string_view leadingParticles[] = {"De", "Del", "Della", "Dal", "Dalla", "Dos", "Das", "Du",
                                                 "La", "Lo",  "El",    "Al",  "Van",   "Von", "Den", "Ter", "Ten"};

// Vietnamese family names of one syllable, compared folded to ASCII
// ("Trần" is "tran"): beside one of them, "Van" is a middle name.
constexpr std::string_view vietnameseFamilyNames[] = {
    "nguyen", "tran",  "le",    "pham", "hoang", "huynh", "phan",  "vu",    "vo",   "dang",  "bui",  "do",
    "ho",     "ngo",   "duong", "ly",   "chau",  "mai",   "phung", "truong", "dinh", "doan",  "luong", "trinh",
    "cao",    "ta",    "ha",    "lam",  "lai",   "thai",  "quach", "kieu",  "tang", "to",    "luu",  "vuong",
    "trieu",  "tong",  "khuc",  "diep", "giang", "nghiem", "thach", "ton",  "la",   "mac",   "au",   "hua"};

// Words that end a name as its suffix, compared as written.
constexpr std::string_view suffixes[] = {"Jr.", "Jr", "Sr.", "Sr", "II", "III", "IV"};

// Iberian suffixes, which are family names too: one is a suffix only after
// a family name ("Valdir Florêncio da Veiga Júnior", "Silva Neto, João"),
// never the family name itself ("João Neto").
constexpr std::string_view iberianSuffixes[] = {"Júnior", "Junior", "Filho", "Neto", "Sobrinho"};

// Words that make a name a group's, compared ignoring ASCII letter case.
constexpr std::string_view groupWords[] = {"Consortium", "Collaboration", "Group",       "Team",        "Committee",
                                           "Network",    "Investigators", "Society",     "Project",     "Staff",
                                           "Editors",    "Initiative",    "Association", "Organization", "Council",
                                           "Foundation", "Alliance",      "Programme",   "Program",      "Authors"};

// What separates persons wherever it stands, longest first, so that
// ", and" is one separator and not a comma followed by " and ".
constexpr std::string_view listSeparators[] = {", and ", ";", " and ", " & "};

// Words are compared byte by byte: they are short, and most differ in
// length or in their first bytes.
bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <std::size_t N>
bool isOneOf(std::string_view word, const std::string_view (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words), [word](std::string_view w) { return sameWord(word, w); });
}

// The character at `pos`: how many bytes it takes and whether it is blank
// as text::isBlank has it. An ASCII byte is settled without decoding.
struct Character {
    std::size_t length;
    bool blank;
};
Character characterAt(std::string_view text, std::size_t pos) {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) return {1, byte == ' ' || byte == '\t'};
    text::CodePoint cp = text::decodeAt(text, pos);
    return {cp.length, text::isBlank(cp.value)};
}

// The text without blanks at either end. ASCII blanks are taken off
// here; an end beyond ASCII is left to text::trimBlanks.
std::string_view trimmed(std::string_view text) {
    auto isAsciiBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isAsciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiBlank(text.back())) text.remove_suffix(1);
    auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    if (!text.empty() && (beyondAscii(text.front()) || beyondAscii(text.back()))) return text::trimBlanks(text);
    return text;
}

bool isSuffix(std::string_view word) { return isOneOf(word, suffixes) || isOneOf(word, iberianSuffixes); }

bool isAllCapitals(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A capitalised particle, or one written in capitals ("EL").
bool isCapitalisedParticle(std::string_view word) {
    if (isOneOf(word, capitalisedParticles)) return true;
    if (word.size() < 2 || !isAllCapitals(word)) return false;
    return std::any_of(std::begin(capitalisedParticles), std::end(capitalisedParticles),
                       [word](std::string_view p) { return equalsIgnoringAsciiCase(word, p); });
}

// A hyphenated family name's first part and the particle after it
// ("Maitland-van", "Granzow-de"): the family name goes on from it.
bool endsWithHyphenatedParticle(std::string_view word) {
    std::size_t hyphen = word.rfind('-');
    return hyphen != std::string_view::npos && hyphen > 0 && isOneOf(word.substr(hyphen + 1), particles);
}

// The blank-separated words of a text, found one after another where they
// stand.
class Words {
public:
    explicit Words(std::string_view text) : rest_(text) {}

    // The next word; false when no word is left.
    bool next(std::string_view& word) {
        std::size_t start = 0;
        while (start < rest_.size()) {
            Character c = characterAt(rest_, start);
            if (!c.blank) break;
            start += c.length;
        }
        if (start == rest_.size()) return false;
        std::size_t end = start;
        std::size_t blank = 0;
        while (end < rest_.size()) {
            Character c = characterAt(rest_, end);
            if (c.blank) {
                blank = c.length;
                break;
            }
            end += c.length;
        }
        word = rest_.substr(start, end - start);
        rest_ = rest_.substr(end + blank);
        return true;
    }

private:
    std::string_view rest_;
};

bool hasSeveralWords(std::string_view text) {
    Words words(text);
    std::string_view word;
    return words.next(word) && words.next(word);
}

std::string joined(std::span<const std::string_view> words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

bool standsAt(std::string_view text, std::size_t at, std::string_view separator) {
    return text.size() - at >= separator.size() && sameWord(text.substr(at, separator.size()), separator);
}

// Where the separator first stands in the text, or npos. A separator of
// several bytes is looked for byte by byte: its first byte (a blank) is
// common in names, and the byte after it seldom goes on with it.
std::size_t findSeparator(std::string_view text, std::string_view separator) {
    if (separator.size() == 1) return text.find(separator[0]);
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == separator[0] && standsAt(text, at, separator)) return at;
    return std::string_view::npos;
}

// Calls `each` with the non-empty trimmed pieces between the separators.
template <typename Each>
void forEachPiece(std::string_view text, std::string_view separator, const Each& each) {
    for (;;) {
        std::size_t at = findSeparator(text, separator);
        std::string_view piece = trimmed(text.substr(0, at));
        if (!piece.empty()) each(piece);
        if (at == std::string_view::npos) return;
        text = text.substr(at + separator.size());
    }
}

// ---- The list: one element's text cut into the texts of its persons. ----

// The list separators a text holds, a bit for each, found in one pass:
// most texts hold none of them.
unsigned listSeparatorsIn(std::string_view text) {
    static constexpr std::array<bool, 256> startsSeparator = [] {
        std::array<bool, 256> table{};
        for (std::string_view separator : listSeparators) table[static_cast<unsigned char>(separator[0])] = true;
        return table;
    }();
    unsigned held = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!startsSeparator[static_cast<unsigned char>(text[at])]) continue;
        for (std::size_t k = 0; k < std::size(listSeparators); ++k)
            if (text[at] == listSeparators[k][0] && standsAt(text, at, listSeparators[k])) held |= 1u << k;
    }
    return held;
}

// Calls `each` with the chunks of a text that the list separators from
// `level` on leave: the text cut at the first separator, each of its
// pieces at the second, and so on. `held` tells the separators that the
// whole text holds; one it does not hold leaves a piece trimmed.
template <typename Each>
void forEachChunk(std::string_view text, std::size_t level, unsigned held, const Each& each) {
    if (level == std::size(listSeparators)) {
        each(text);
        return;
    }
    auto next = [&](std::string_view piece) { forEachChunk(piece, level + 1, held, each); };
    if (held & (1u << level)) {
        forEachPiece(text, listSeparators[level], next);
        return;
    }
    std::string_view piece = trimmed(text);
    if (!piece.empty()) next(piece);
}

// The comma-separated pieces of a text, a piece that is only a suffix
// ("Smith, John, Jr.") kept with the piece before it. Each is a view of the
// text, so that a kept-together piece still holds its comma.
void commaPieces(std::string_view text, std::vector<std::string_view>& pieces) {
    pieces.clear();
    forEachPiece(text, ",", [&pieces](std::string_view piece) {
        if (!pieces.empty() && isSuffix(piece)) {
            const char* start = pieces.back().data();
            pieces.back() = std::string_view(start, static_cast<std::size_t>(piece.data() + piece.size() - start));
            return;
        }
        pieces.push_back(piece);
    });
}

// Initials as HighWire writes them: "H.", "K. J.", "J.-P.", in lower case
// too ("a."), or PubMed's unpunctuated "KJ".
bool isInitialsWord(std::string_view word) {
    bool unpunctuated = !word.empty() && word.size() <= 3 &&
                        std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (unpunctuated) return true;
    // One or more capitals each followed by a period, hyphens between.
    std::size_t i = 0;
    int letters = 0;
    while (i < word.size()) {
        if (word[i] == '-' && letters > 0) {
            ++i;
            continue;
        }
        bool letter = (word[i] >= 'A' && word[i] <= 'Z') || (word[i] >= 'a' && word[i] <= 'z');
        if (!letter || i + 1 >= word.size() || word[i + 1] != '.') return false;
        i += 2;
        ++letters;
    }
    return letters > 0;
}

bool isInitials(std::string_view piece) {
    Words words(piece);
    std::string_view word;
    bool any = false;
    while (words.next(word)) {
        if (!isInitialsWord(word)) return false;
        any = true;
    }
    return any;
}

// One word, possibly led by particles: "Doe", "von Poser".
bool isOneFamilyWord(std::string_view piece) {
    Words words(piece);
    std::string_view word;
    if (!words.next(word)) return false;
    for (std::string_view next; words.next(next); word = next)
        if (!isOneOf(word, particles)) return false;
    return true;
}

bool alternatesFamilyAndInitials(const std::vector<std::string_view>& pieces) {
    if (pieces.size() < 2 || pieces.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < pieces.size(); i += 2)
        if (isInitials(pieces[i]) || !isInitials(pieces[i + 1])) return false;
    return true;
}

// A family name of several words before its comma: one led by a particle
// ("De Grandis", "van der Berg"), or one with a lower-case particle inside
// it before given names that end with initials ("Meyer zu Schwabedissen,
// Henriette E.").
bool isFamilyOfSeveralWords(std::string_view family, std::string_view given) {
    std::vector<std::string_view> words;
    Words reader(family);
    for (std::string_view word; reader.next(word);) words.push_back(word);
    if (words.size() < 2) return false;
    if (isOneOf(words.front(), leadingParticles) || isOneOf(words.front(), particles)) return true;
    bool inner = std::any_of(words.begin() + 1, words.end() - 1, [](std::string_view w) { return isOneOf(w, particles); });
    std::string_view last;
    Words givenWords(given);
    for (std::string_view word; givenWords.next(word);) last = word;
    return inner && !last.empty() && isInitialsWord(last);
}

bool isFamilyCommaGiven(const std::vector<std::string_view>& pieces) {
    return pieces.size() == 2 && (isOneFamilyWord(pieces[0]) || isFamilyOfSeveralWords(pieces[0], pieces[1]));
}

bool commaSeparatesPersons(const std::vector<std::string_view>& pieces) {
    if (pieces.size() > 2) return true;
    return pieces.size() == 2 && std::all_of(pieces.begin(), pieces.end(), hasSeveralWords);
}

bool always(const std::vector<std::string_view>&) { return true; }

// Persons' texts from the pieces, added to `persons`: as they stand, in
// pairs, or all one.
void eachPiece(std::string_view, const std::vector<std::string_view>& pieces, std::vector<std::string_view>& persons) {
    persons.insert(persons.end(), pieces.begin(), pieces.end());
}

void inPairs(std::string_view, const std::vector<std::string_view>& pieces, std::vector<std::string_view>& persons) {
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const char* start = pieces[i].data();
        const char* end = pieces[i + 1].data() + pieces[i + 1].size();
        persons.emplace_back(start, static_cast<std::size_t>(end - start));
    }
}

void whole(std::string_view text, const std::vector<std::string_view>&, std::vector<std::string_view>& persons) {
    persons.push_back(text);
}

// How the commas of a text free of other separators are read: the first
// reading whose condition holds is taken.
struct CommaReading {
    bool (*holds)(const std::vector<std::string_view>& pieces);
    void (*persons)(std::string_view text, const std::vector<std::string_view>& pieces,
                    std::vector<std::string_view>& persons);
};

constexpr CommaReading commaReadings[] = {
    {alternatesFamilyAndInitials, inPairs},  // "Schubert, H., Morley, K. J."
    {isFamilyCommaGiven, whole},             // "Doe, Jane", "von Poser, Gilsane Lino"
    {commaSeparatesPersons, eachPiece},      // "Smith J, Doe A", "A Lee, B Kim, C Park"
    {always, whole},                         // "De Freitas, Julian"
};

// The persons' texts, added to `persons`; `pieces` holds each chunk's
// comma pieces in turn.
void personTexts(std::string_view text, std::vector<std::string_view>& persons,
                 std::vector<std::string_view>& pieces) {
    forEachChunk(text, 0, listSeparatorsIn(text), [&](std::string_view chunk) {
        commaPieces(chunk, pieces);
        if (pieces.empty()) return;
        for (const CommaReading& reading : commaReadings) {
            if (!reading.holds(pieces)) continue;
            reading.persons(chunk, pieces, persons);
            return;
        }
    });
}

// ---- One person: the forms a name is written in. ----

using WordList = std::span<const std::string_view>;

// PubMed's initials: one to three capitals, no periods.
bool isPubMedInitials(std::string_view word) {
    return !word.empty() && word.size() <= 3 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A person's text cut at its commas and into words, the suffix taken out:
// a comma piece that is a suffix, or else a suffix word after the first
// word of a piece ("King Jr.", "Ford III JA"). The words of all pieces
// stand in one list, so that one person after another reuses its room.
struct NameParts {
    std::string_view text;
    std::vector<std::string_view> words;  // every piece's words, piece after piece
    std::vector<std::size_t> pieceEnds;   // where each piece's words end in `words`
    std::string_view suffix;

    std::size_t pieceCount() const { return pieceEnds.size(); }

    std::size_t pieceBegin(std::size_t piece) const { return piece == 0 ? 0 : pieceEnds[piece - 1]; }

    WordList piece(std::size_t piece) const {
        std::size_t begin = pieceBegin(piece);
        return WordList(words).subspan(begin, pieceEnds[piece] - begin);
    }

    void removeWord(std::size_t at) {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t& end : pieceEnds)
            if (end > at) --end;
    }
};

// Where an Iberian suffix stands among a piece's words, or npos: the last
// word (or the one before PubMed initials), after the family name. In a
// piece that is the whole name, a given name comes before the family name.
std::size_t iberianSuffixAt(WordList words, bool wholeName) {
    if (words.size() < 2) return std::string_view::npos;
    std::size_t at = words.size() - 1;
    bool initialsAfter = isPubMedInitials(words[at]);
    if (initialsAfter) --at;
    std::size_t needed = wholeName && !initialsAfter ? 2 : 1;
    // A suffix needs a family name before it: "Guilherme F. S. Sobrinho"
    // is the family name after initials.
    return at >= needed && isOneOf(words[at], iberianSuffixes) && !isInitialsWord(words[at - 1])
               ? at
               : std::string_view::npos;
}

void namePartsOf(std::string_view text, NameParts& parts) {
    parts.text = text;
    parts.words.clear();
    parts.pieceEnds.clear();
    parts.suffix = {};
    forEachPiece(text, ",", [&parts](std::string_view piece) {
        bool suffix = isOneOf(piece, suffixes) || (isOneOf(piece, iberianSuffixes) && parts.pieceCount() > 0);
        if (suffix && parts.suffix.empty()) {
            parts.suffix = piece;
            return;
        }
        Words words(piece);
        for (std::string_view word; words.next(word);) parts.words.push_back(word);
        parts.pieceEnds.push_back(parts.words.size());
    });
    for (std::size_t i = 0; i < parts.pieceCount() && parts.suffix.empty(); ++i) {
        WordList words = parts.piece(i);
        auto suffix = std::find_if(words.begin() + (words.empty() ? 0 : 1), words.end(),
                                   [](std::string_view w) { return isOneOf(w, suffixes); });
        if (suffix == words.end()) continue;
        parts.suffix = *suffix;
        parts.removeWord(parts.pieceBegin(i) + static_cast<std::size_t>(suffix - words.begin()));
    }
    // An Iberian suffix ends the family name: the first piece's, or the
    // whole name's.
    if (parts.suffix.empty() && parts.pieceCount() > 0) {
        std::size_t at = iberianSuffixAt(parts.piece(0), parts.pieceCount() == 1);
        if (at != std::string_view::npos) {
            parts.suffix = parts.words[at];
            parts.removeWord(at);
        }
    }
}

// The lengths of the group words, a bit for each, which most words are
// told apart from them by at once.
constexpr std::uint32_t groupWordLengths = [] {
    std::uint32_t lengths = 0;
    for (std::string_view word : groupWords) lengths |= 1u << word.size();
    return lengths;
}();

bool isGroupWord(std::string_view word) {
    if (word.size() >= 32 || (groupWordLengths & (1u << word.size())) == 0) return false;
    return std::any_of(std::begin(groupWords), std::end(groupWords),
                       [word](std::string_view g) { return equalsIgnoringAsciiCase(word, g); });
}

// A group word anywhere among the words of the whole text, commas and
// all; a leading "The" alone makes no group ("The Duy Nguyen"). In a text
// without commas they are the words of its one piece and the suffix taken
// out of them, which is no group word.
bool namesGroup(const NameParts& parts) {
    if (parts.text.find(',') == std::string_view::npos)
        return std::any_of(parts.words.begin(), parts.words.end(), isGroupWord);
    Words words(parts.text);
    for (std::string_view word; words.next(word);)
        if (isGroupWord(word)) return true;
    return false;
}

Person readGroup(const NameParts& parts) { return Person{std::string(parts.text), {}, {}, true}; }

bool hasComma(const NameParts& parts) { return parts.pieceCount() > 1; }

// Given names that are only initials, in capitals: "a." gives "A.".
std::string initialsInCapitals(std::string given) {
    if (!isInitials(given)) return given;
    for (char& c : given)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return given;
}

// Initials run together ("J.M.", "A.B.C.") with a blank between them, as
// BibTeX and biber read them: "J. M.". "J.-P." stays.
std::string spacedInitials(std::string given) {
    for (std::size_t i = 1; i + 1 < given.size(); ++i) {
        bool capitalBefore = given[i - 1] >= 'A' && given[i - 1] <= 'Z' &&
                             (i == 1 || given[i - 2] == ' ' || given[i - 2] == '.');
        bool capitalAfter = given[i + 1] >= 'A' && given[i + 1] <= 'Z';
        bool initialAfter = i + 2 == given.size() || given[i + 2] == '.' || given[i + 2] == ' ';
        if (given[i] == '.' && capitalBefore && capitalAfter && initialAfter) given.insert(i + 1, 1, ' ');
    }
    return given;
}

// Particles that end the given names after the comma lead the family
// name: "Silva, Denise Brentan da" is "da Silva, Denise Brentan".
void movePrefixParticles(Person& person) {
    std::size_t cut = person.given.size();
    while (true) {
        std::size_t blank = person.given.rfind(' ', cut == 0 ? 0 : cut - 1);
        if (blank == std::string::npos || blank == 0) break;
        std::string_view word = std::string_view(person.given).substr(blank + 1, cut - blank - 1);
        if (!isOneOf(word, particles) && !isCapitalisedParticle(word)) break;
        cut = blank;
    }
    if (cut == person.given.size()) return;
    person.family = person.given.substr(cut + 1) + ' ' + person.family;
    person.given.resize(cut);
}

// "Family, Given": the comma settles where the family name ends.
Person readFamilyCommaGiven(const NameParts& parts) {
    Person person;
    person.family = joined(parts.piece(0), 0, parts.piece(0).size());
    for (std::size_t i = 1; i < parts.pieceCount(); ++i) {
        if (!person.given.empty()) person.given += ' ';
        person.given += joined(parts.piece(i), 0, parts.piece(i).size());
    }
    person.given = spacedInitials(initialsInCapitals(std::move(person.given)));
    person.suffix = parts.suffix;
    movePrefixParticles(person);
    return person;
}

bool endsWithPubMedInitials(const NameParts& parts) {
    return parts.pieceCount() == 1 && parts.piece(0).size() > 1 && isPubMedInitials(parts.piece(0).back());
}

// "Smith JA": the family name, then the initials that become "J. A.".
Person readPubMed(const NameParts& parts) {
    WordList words = parts.piece(0);
    Person person;
    person.family = joined(words, 0, words.size() - 1);
    person.given.reserve(3 * words.back().size());
    for (char initial : words.back()) {
        if (!person.given.empty()) person.given += ' ';
        person.given += initial;
        person.given += '.';
    }
    person.suffix = parts.suffix;
    return person;
}

// The words a name ends with that are initials: "Smith J. A." ends with two.
std::size_t trailingInitials(WordList words) {
    std::size_t count = 0;
    while (count < words.size() && isInitialsWord(words[words.size() - 1 - count])) ++count;
    return count;
}

bool endsWithInitials(const NameParts& parts) {
    if (parts.pieceCount() != 1) return false;
    std::size_t initials = trailingInitials(parts.piece(0));
    return initials > 0 && initials < parts.piece(0).size();
}

// "Smith J. A.", "Smith J.A.": the family name, then the initials as written.
Person readFamilyInitials(const NameParts& parts) {
    WordList words = parts.piece(0);
    std::size_t given = words.size() - trailingInitials(words);
    return Person{joined(words, 0, given), spacedInitials(initialsInCapitals(joined(words, given, words.size()))),
                  std::string(parts.suffix), false};
}

bool hasWords(const NameParts& parts) { return parts.pieceCount() == 1 && !parts.piece(0).empty(); }

bool isVietnameseFamilyName(std::string_view word) {
    return isOneOf(asciiKeyPart(word), vietnameseFamilyNames);
}

// True when the word at `at` of a "Given Family" name leads up to the
// family name: a lower-case particle, or a capitalised one after a given
// name, unless it is the Vietnamese middle name "Van" ("Loc Van Tran",
// and "Nguyen Van Anh" written family name first).
bool isCapitalisedParticleAt(WordList words, std::size_t at) {
    if (at == 0 || !isCapitalisedParticle(words[at])) return false;
    bool vietnamese = words[at] == "Van" && ((at + 2 == words.size() && isVietnameseFamilyName(words.back())) ||
                                             isVietnameseFamilyName(words.front()));
    return !vietnamese;
}

bool leadsFamilyName(WordList words, std::size_t at) {
    return isOneOf(words[at], particles) || isCapitalisedParticleAt(words, at);
}

// "Given Family": the family name is the last word, with the run of
// particles that leads up to it ("Jean de la Fontaine", "Julian De
// Freitas"); a capitalised particle or a hyphenated one further in starts
// it, with every word after it ("Solange Da Silva Pinto", "Anke H.
// Maitland-van der Zee").
Person readGivenFamily(const NameParts& parts) {
    WordList words = parts.piece(0);
    // A particle last ends a name written family name first without its
    // comma ("Oliveira Admilton Gon\u00e7alves de"): the particle leads the
    // first word, and the words between are the given names.
    if (words.size() >= 2 && isOneOf(words.back(), particles)) {
        Person person;
        person.family = std::string(words.back()) + ' ' + std::string(words.front());
        person.given = spacedInitials(joined(words, 1, words.size() - 1));
        person.suffix = parts.suffix;
        return person;
    }
    std::size_t familyStart = words.size() - 1;
    while (familyStart > 0 && leadsFamilyName(words, familyStart - 1)) --familyStart;
    // Not in a Vietnamese name, whose "Le" and "Van" are syllables of their
    // own ("Hoang Le Tuan Anh"), nor before an initial ("Pilar Del C.
    // Morales").
    bool vietnamese = isVietnameseFamilyName(words.front()) || isVietnameseFamilyName(words.back());
    for (std::size_t at = 1; at < familyStart && !vietnamese; ++at) {
        if (isInitialsWord(words[at + 1])) continue;
        if (isCapitalisedParticleAt(words, at) || endsWithHyphenatedParticle(words[at])) {
            familyStart = at;
            break;
        }
    }
    Person person;
    person.family = joined(words, familyStart, words.size());
    person.given = spacedInitials(joined(words, 0, familyStart));
    person.suffix = parts.suffix;
    return person;
}

// A name that is only a suffix ("Jr."): kept as the family name, since
// dropping a person the feed names would lose them.
bool onlySuffix(const NameParts& parts) { return parts.pieceCount() == 0 && !parts.suffix.empty(); }
Person readSuffixAsFamily(const NameParts& parts) { return Person{std::string(parts.suffix), {}, {}, false}; }

struct PersonForm {
    bool (*holds)(const NameParts& parts);
    Person (*read)(const NameParts& parts);
};

// The forms in the order they are tried; the first that holds reads the name.
constexpr PersonForm personForms[] = {
    {namesGroup, readGroup},                 // "Human Microbiome Project Consortium"
    {hasComma, readFamilyCommaGiven},        // "Doe, Jane", "Smith, John, Jr."
    {endsWithPubMedInitials, readPubMed},    // "Smith JA"
    {endsWithInitials, readFamilyInitials},  // "Smith J. A."
    {hasWords, readGivenFamily},             // "Ludwig van Beethoven", "Loc Van Tran"
    {onlySuffix, readSuffixAsFamily},
};

}  // namespace

std::vector<Person> parsePersons(std::string_view given) {
    // A value that is UTF-8 read as Latin-1 ("JosÃ© RaÃºl") is read as it
    // was written, so that the key is made from the name too.
    const std::optional<std::string> undone = text::undoLatin1Reading(given);
    const std::string_view text = undone ? std::string_view(*undone) : given;
    std::string changed;
    const std::string_view names = trimmed(withoutNameMarks(text, changed));
    // Room for the lists of most names at once.
    std::vector<std::string_view> texts;
    std::vector<std::string_view> pieces;
    texts.reserve(16);
    pieces.reserve(16);
    personTexts(names, texts, pieces);
    std::vector<Person> persons;
    persons.reserve(texts.size());
    NameParts parts;
    parts.words.reserve(8);
    parts.pieceEnds.reserve(4);
    for (std::string_view personText : texts) {
        namePartsOf(personText, parts);
        for (const PersonForm& form : personForms) {
            if (!form.holds(parts)) continue;
            persons.push_back(form.read(parts));
            break;
        }
    }
    return persons;
}

namespace {

std::string asciiLowered(std::string_view word) {
    std::string out(word);
    for (char& c : out) c = text::asciiLower(c);
    return out;
}

bool isAsciiLetterByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A word in capitals as a cataloguer writes it: "LAPALU" is "Lapalu",
// "O'CONNELL" "O'Connell", "MCDONALD" "McDonald", "SMITH-JONES"
// "Smith-Jones", and a particle ("VAN") in small letters. Words of other
// letters than ASCII's, and initials, stay.
std::string inMixedCase(std::string_view word) {
    std::string out(word);
    if (isOneOf(std::string_view(asciiLowered(word)), particles)) return asciiLowered(word);
    bool start = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c >= 'A' && c <= 'Z') {
            bool mc = i >= 2 && (out.compare(i - 2, 2, "Mc") == 0) && (i == 2 || !isAsciiLetterByte(out[i - 3]));
            if (!start && !mc) out[i] = static_cast<char>(c - 'A' + 'a');
            start = false;
        } else {
            start = c == '-' || c == '\'';
        }
    }
    return out;
}

// True for a word of two capitals or more and no other letter.
bool isCapitalsWord(std::string_view word) {
    std::size_t capitals = 0;
    for (char c : word) {
        if (c >= 'A' && c <= 'Z') ++capitals;
        else if ((c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return capitals >= 2;
}

// The words of a name part, those in capitals in mixed case; in given
// names, initials ("JA") stay.
void writeInMixedCase(std::string& part, bool given) {
    std::string out;
    Words words(part);
    bool changed = false;
    for (std::string_view word; words.next(word);) {
        if (!out.empty()) out += ' ';
        if (isCapitalsWord(word) && !(given && isInitialsWord(word))) {
            out += inMixedCase(word);
            changed = true;
        } else {
            out += word;
        }
    }
    if (changed) part = std::move(out);
}

bool hasSmallLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

void writeCapitalNamesInMixedCase(std::vector<Person>& persons) {
    bool mixed = std::any_of(persons.begin(), persons.end(),
                             [](const Person& p) { return !p.isGroup && hasSmallLetter(p.family); });
    if (!mixed) return;
    for (Person& person : persons) {
        bool capitals = false;
        Words words(person.family);
        for (std::string_view word; words.next(word);) capitals = capitals || isCapitalsWord(word);
        if (person.isGroup || !capitals || hasSmallLetter(person.family)) continue;
        writeInMixedCase(person.family, false);
        writeInMixedCase(person.given, true);
    }
}

std::vector<Person> parseRssAuthor(std::string_view text) {
    text = trimmed(text);
    Words words(text);
    std::string_view first;
    if (!words.next(first) || first.find('@') == std::string_view::npos) return parsePersons(text);
    // "address (Name)": the name in the parentheses; a bare address names nobody.
    std::string_view rest = trimmed(text.substr(static_cast<std::size_t>(first.data() + first.size() - text.data())));
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')')
        return parsePersons(rest.substr(1, rest.size() - 2));
    if (rest.empty()) return {};
    return parsePersons(text);
}

}  // namespace feedbib::record
