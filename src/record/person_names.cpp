// Names read in two steps, each a table tried in order: the list readings
// cut one element's text into the texts of its persons, and the person
// forms read each of those into family, given and suffix. The words that
// the rules turn on (particles, suffixes, the words that make a group) are
// data below, not conditions in the code.
#include "record/person_names.hpp"

#include "name_marks.hpp"
#include "record/citation_keys.hpp"

#include "text/ascii.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <string>

namespace feedbib::record {
namespace {

using text::equalsIgnoringAsciiCase;

// Lower-case words that belong to the family name after them, compared as
// written.
constexpr std::string_view particles[] = {"van", "von", "zu",  "der", "de",  "da", "di", "du", "del", "della",
                                          "dos", "das", "le",  "la",  "bin", "al", "el", "ter", "ten"};

// Capitalised particles: they belong to the family name when they stand
// after a given name ("Julian De Freitas"); a first word is a given name
// ("Di Zhang").
constexpr std::string_view capitalisedParticles[] = {"De", "Di", "Da", "Del", "Della", "Dos", "Das", "Du",
                                                     "Le", "La", "El", "Al", "Van", "Von", "Ter", "Ten"};

// Vietnamese family names of one syllable, compared folded to ASCII
// ("Trần" is "tran"): beside one of them, "Van" is a middle name.
constexpr std::string_view vietnameseFamilyNames[] = {"nguyen", "tran", "le",  "pham", "hoang", "huynh",
                                                      "phan",   "vu",   "vo",  "dang", "bui",   "do",
                                                      "ho",     "ngo",  "duong", "ly"};

// Words that end a name as its suffix, compared as written.
constexpr std::string_view suffixes[] = {"Jr.", "Jr", "Sr.", "Sr", "II", "III", "IV"};

// Iberian suffixes, which are family names too: one is a suffix only after
// a family name ("Valdir Florêncio da Veiga Júnior", "Silva Neto, João"),
// never the family name itself ("João Neto").
constexpr std::string_view iberianSuffixes[] = {"Júnior", "Junior", "Filho", "Neto", "Sobrinho"};

// Words that make a name a group's, compared ignoring ASCII letter case;
// so does a first word "The".
constexpr std::string_view groupWords[] = {"Consortium", "Collaboration", "Group",   "Team",    "Committee", "Network",
                                           "Investigators", "Society",    "Project", "Staff",   "Editors"};

// What separates persons wherever it stands, longest first, so that
// ", and" is one separator and not a comma followed by " and ".
constexpr std::string_view listSeparators[] = {", and ", ";", " and ", " & "};

template <std::size_t N>
bool isOneOf(std::string_view word, const std::string_view (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

std::string_view trimmed(std::string_view text) { return text::trimBlanks(text); }

bool isSuffix(std::string_view word) { return isOneOf(word, suffixes) || isOneOf(word, iberianSuffixes); }

// The blank-separated words of a text.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    for (;;) {
        text = trimmed(text);
        if (text.empty()) return words;
        text::Found blank = text::findBlank(text);
        if (blank.pos == text::npos) {
            words.push_back(text);
            return words;
        }
        words.push_back(text.substr(0, blank.pos));
        text = text.substr(blank.pos + blank.length);
    }
}

std::string joined(const std::vector<std::string_view>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        if (!out.empty()) out += ' ';
        out += words[i];
    }
    return out;
}

// The non-empty trimmed pieces between the separators.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (;;) {
        std::size_t at = text.find(separator);
        std::string_view piece = trimmed(text.substr(0, at));
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        text = text.substr(at + separator.size());
    }
}

// ---- The list: one element's text cut into the texts of its persons. ----

// The comma-separated pieces of a text, a piece that is only a suffix
// ("Smith, John, Jr.") kept with the piece before it. Each is a view of the
// text, so that a kept-together piece still holds its comma.
std::vector<std::string_view> commaPieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::string_view piece : splitOn(text, ",")) {
        if (!pieces.empty() && isSuffix(piece)) {
            const char* start = pieces.back().data();
            pieces.back() = std::string_view(start, static_cast<std::size_t>(piece.data() + piece.size() - start));
            continue;
        }
        pieces.push_back(piece);
    }
    return pieces;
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
    std::vector<std::string_view> words = wordsOf(piece);
    return !words.empty() && std::all_of(words.begin(), words.end(), isInitialsWord);
}

// One word, possibly led by particles: "Doe", "von Poser".
bool isOneFamilyWord(std::string_view piece) {
    std::vector<std::string_view> words = wordsOf(piece);
    if (words.empty()) return false;
    return std::all_of(words.begin(), words.end() - 1, [](std::string_view w) { return isOneOf(w, particles); });
}

bool alternatesFamilyAndInitials(const std::vector<std::string_view>& pieces) {
    if (pieces.size() < 2 || pieces.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < pieces.size(); i += 2)
        if (isInitials(pieces[i]) || !isInitials(pieces[i + 1])) return false;
    return true;
}

bool isFamilyCommaGiven(const std::vector<std::string_view>& pieces) {
    return pieces.size() == 2 && isOneFamilyWord(pieces[0]);
}

bool commaSeparatesPersons(const std::vector<std::string_view>& pieces) {
    if (pieces.size() > 2) return true;
    return pieces.size() == 2 &&
           std::all_of(pieces.begin(), pieces.end(), [](std::string_view p) { return wordsOf(p).size() > 1; });
}

bool always(const std::vector<std::string_view>&) { return true; }

// Persons' texts from the pieces: as they stand, in pairs, or all one.
std::vector<std::string_view> eachPiece(std::string_view, const std::vector<std::string_view>& pieces) {
    return pieces;
}

std::vector<std::string_view> inPairs(std::string_view, const std::vector<std::string_view>& pieces) {
    std::vector<std::string_view> persons;
    for (std::size_t i = 0; i < pieces.size(); i += 2) {
        const char* start = pieces[i].data();
        const char* end = pieces[i + 1].data() + pieces[i + 1].size();
        persons.emplace_back(start, static_cast<std::size_t>(end - start));
    }
    return persons;
}

std::vector<std::string_view> whole(std::string_view text, const std::vector<std::string_view>&) { return {text}; }

// How the commas of a text free of other separators are read: the first
// reading whose condition holds is taken.
struct CommaReading {
    bool (*holds)(const std::vector<std::string_view>& pieces);
    std::vector<std::string_view> (*persons)(std::string_view text, const std::vector<std::string_view>& pieces);
};

constexpr CommaReading commaReadings[] = {
    {alternatesFamilyAndInitials, inPairs},  // "Schubert, H., Morley, K. J."
    {isFamilyCommaGiven, whole},             // "Doe, Jane", "von Poser, Gilsane Lino"
    {commaSeparatesPersons, eachPiece},      // "Smith J, Doe A", "A Lee, B Kim, C Park"
    {always, whole},                         // "De Freitas, Julian"
};

std::vector<std::string_view> personTexts(std::string_view text) {
    std::vector<std::string_view> chunks{text};
    for (std::string_view separator : listSeparators) {
        std::vector<std::string_view> next;
        for (std::string_view chunk : chunks)
            for (std::string_view piece : splitOn(chunk, separator)) next.push_back(piece);
        chunks = std::move(next);
    }
    std::vector<std::string_view> persons;
    for (std::string_view chunk : chunks) {
        std::vector<std::string_view> pieces = commaPieces(chunk);
        if (pieces.empty()) continue;
        for (const CommaReading& reading : commaReadings) {
            if (!reading.holds(pieces)) continue;
            for (std::string_view person : reading.persons(chunk, pieces)) persons.push_back(person);
            break;
        }
    }
    return persons;
}

// ---- One person: the forms a name is written in. ----

// PubMed's initials: one to three capitals, no periods.
bool isPubMedInitials(std::string_view word) {
    return !word.empty() && word.size() <= 3 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// A person's text cut at its commas and into words, the suffix taken out:
// a comma piece that is a suffix, or else a suffix word after the first
// word of a piece ("King Jr.", "Ford III JA").
struct NameParts {
    std::string_view text;
    std::vector<std::vector<std::string_view>> pieces;  // each a list of words
    std::string suffix;
};

// Where an Iberian suffix stands among a piece's words, or npos: the last
// word (or the one before PubMed initials), after the family name. In a
// piece that is the whole name, a given name comes before the family name.
std::size_t iberianSuffixAt(const std::vector<std::string_view>& words, bool wholeName) {
    if (words.size() < 2) return std::string_view::npos;
    std::size_t at = words.size() - 1;
    bool initialsAfter = isPubMedInitials(words[at]);
    if (initialsAfter) --at;
    std::size_t needed = wholeName && !initialsAfter ? 2 : 1;
    return at >= needed && isOneOf(words[at], iberianSuffixes) ? at : std::string_view::npos;
}

NameParts namePartsOf(std::string_view text) {
    NameParts parts{text, {}, {}};
    for (std::string_view piece : splitOn(text, ",")) {
        bool suffix = isOneOf(piece, suffixes) || (isOneOf(piece, iberianSuffixes) && !parts.pieces.empty());
        if (suffix && parts.suffix.empty()) {
            parts.suffix = piece;
            continue;
        }
        parts.pieces.push_back(wordsOf(piece));
    }
    for (std::vector<std::string_view>& words : parts.pieces) {
        if (!parts.suffix.empty()) break;
        auto suffix = std::find_if(words.begin() + (words.empty() ? 0 : 1), words.end(),
                                   [](std::string_view w) { return isOneOf(w, suffixes); });
        if (suffix == words.end()) continue;
        parts.suffix = *suffix;
        words.erase(suffix);
    }
    // An Iberian suffix ends the family name: the first piece's, or the
    // whole name's.
    if (parts.suffix.empty() && !parts.pieces.empty()) {
        std::vector<std::string_view>& words = parts.pieces[0];
        std::size_t at = iberianSuffixAt(words, parts.pieces.size() == 1);
        if (at != std::string_view::npos) {
            parts.suffix = words[at];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    return parts;
}

bool namesGroup(const NameParts& parts) {
    std::vector<std::string_view> words = wordsOf(parts.text);
    if (words.size() > 1 && equalsIgnoringAsciiCase(words[0], "The")) return true;
    return std::any_of(words.begin(), words.end(), [](std::string_view word) {
        return std::any_of(std::begin(groupWords), std::end(groupWords),
                           [word](std::string_view g) { return equalsIgnoringAsciiCase(word, g); });
    });
}

Person readGroup(const NameParts& parts) { return Person{std::string(parts.text), {}, {}, true}; }

bool hasComma(const NameParts& parts) { return parts.pieces.size() > 1; }

// Given names that are only initials, in capitals: "a." gives "A.".
std::string initialsInCapitals(std::string given) {
    if (!isInitials(given)) return given;
    for (char& c : given)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return given;
}

// "Family, Given": the comma settles where the family name ends.
Person readFamilyCommaGiven(const NameParts& parts) {
    Person person;
    person.family = joined(parts.pieces[0], 0, parts.pieces[0].size());
    for (std::size_t i = 1; i < parts.pieces.size(); ++i) {
        if (!person.given.empty()) person.given += ' ';
        person.given += joined(parts.pieces[i], 0, parts.pieces[i].size());
    }
    person.given = initialsInCapitals(std::move(person.given));
    person.suffix = parts.suffix;
    return person;
}

bool endsWithPubMedInitials(const NameParts& parts) {
    return parts.pieces.size() == 1 && parts.pieces[0].size() > 1 && isPubMedInitials(parts.pieces[0].back());
}

// "Smith JA": the family name, then the initials that become "J. A.".
Person readPubMed(const NameParts& parts) {
    const std::vector<std::string_view>& words = parts.pieces[0];
    Person person;
    person.family = joined(words, 0, words.size() - 1);
    for (char initial : words.back()) {
        if (!person.given.empty()) person.given += ' ';
        person.given += initial;
        person.given += '.';
    }
    person.suffix = parts.suffix;
    return person;
}

// The words a name ends with that are initials: "Smith J. A." ends with two.
std::size_t trailingInitials(const std::vector<std::string_view>& words) {
    std::size_t count = 0;
    while (count < words.size() && isInitialsWord(words[words.size() - 1 - count])) ++count;
    return count;
}

bool endsWithInitials(const NameParts& parts) {
    if (parts.pieces.size() != 1) return false;
    std::size_t initials = trailingInitials(parts.pieces[0]);
    return initials > 0 && initials < parts.pieces[0].size();
}

// "Smith J. A.", "Smith J.A.": the family name, then the initials as written.
Person readFamilyInitials(const NameParts& parts) {
    const std::vector<std::string_view>& words = parts.pieces[0];
    std::size_t given = words.size() - trailingInitials(words);
    return Person{joined(words, 0, given), initialsInCapitals(joined(words, given, words.size())), parts.suffix, false};
}

bool hasWords(const NameParts& parts) { return parts.pieces.size() == 1 && !parts.pieces[0].empty(); }

bool isVietnameseFamilyName(std::string_view word) {
    return isOneOf(asciiKeyPart(word), vietnameseFamilyNames);
}

// True when the word at `at` of a "Given Family" name leads up to the
// family name: a lower-case particle, or a capitalised one after a given
// name, unless it is the Vietnamese middle name "Van" ("Loc Van Tran",
// and "Nguyen Van Anh" written family name first).
bool leadsFamilyName(const std::vector<std::string_view>& words, std::size_t at) {
    if (isOneOf(words[at], particles)) return true;
    if (at == 0 || !isOneOf(words[at], capitalisedParticles)) return false;
    bool vietnamese = words[at] == "Van" && ((at + 2 == words.size() && isVietnameseFamilyName(words.back())) ||
                                             isVietnameseFamilyName(words.front()));
    return !vietnamese;
}

// "Given Family": the family name is the last word, with the run of
// particles that leads up to it ("Jean de la Fontaine", "Julian De
// Freitas").
Person readGivenFamily(const NameParts& parts) {
    const std::vector<std::string_view>& words = parts.pieces[0];
    std::size_t familyStart = words.size() - 1;
    while (familyStart > 0 && leadsFamilyName(words, familyStart - 1)) --familyStart;
    Person person;
    person.family = joined(words, familyStart, words.size());
    person.given = joined(words, 0, familyStart);
    person.suffix = parts.suffix;
    return person;
}

// A name that is only a suffix ("Jr."): kept as the family name, since
// dropping a person the feed names would lose them.
bool onlySuffix(const NameParts& parts) { return parts.pieces.empty() && !parts.suffix.empty(); }
Person readSuffixAsFamily(const NameParts& parts) { return Person{parts.suffix, {}, {}, false}; }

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

std::vector<Person> parsePersons(std::string_view text) {
    std::vector<Person> persons;
    const std::string names = withoutNameMarks(text);
    for (std::string_view personText : personTexts(trimmed(names))) {
        NameParts parts = namePartsOf(personText);
        for (const PersonForm& form : personForms) {
            if (!form.holds(parts)) continue;
            persons.push_back(form.read(parts));
            break;
        }
    }
    return persons;
}

std::vector<Person> parseRssAuthor(std::string_view text) {
    text = trimmed(text);
    std::vector<std::string_view> words = wordsOf(text);
    if (words.empty() || words[0].find('@') == std::string_view::npos) return parsePersons(text);
    // "address (Name)": the name in the parentheses; a bare address names nobody.
    std::string_view rest =
        trimmed(text.substr(static_cast<std::size_t>(words[0].data() + words[0].size() - text.data())));
    if (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')')
        return parsePersons(rest.substr(1, rest.size() - 2));
    if (rest.empty()) return {};
    return parsePersons(text);
}

}  // namespace feedbib::record
