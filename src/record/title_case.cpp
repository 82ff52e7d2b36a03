#include "record/title_case.hpp"

#include "text/byte_words.hpp"
#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace feedbib::record {

namespace {

constexpr std::size_t none = std::string_view::npos;

bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool isLetter(char32_t c) { return c < 0x80 ? isAsciiLetter(c) : text::isLetter(c); }
bool isWordCharacter(char32_t c) { return isDigit(c) || isLetter(c) || (c >= 0x80 && text::isCombiningMark(c)); }
bool isCapital(char32_t c) { return c < 0x80 ? (c >= 'A' && c <= 'Z') : text::isCapitalLetter(c); }

// The code point at `pos`; ASCII without a call.
text::CodePoint codePointAt(std::string_view text, std::size_t pos) {
    auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) return {byte, 1};
    return text::decodeAt(text, pos);
}

// The code point that ends just before `pos`.
text::CodePoint codePointBefore(std::string_view text, std::size_t pos) {
    if (auto byte = static_cast<unsigned char>(text[pos - 1]); byte < 0x80) return {byte, 1};
    std::size_t start = pos - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && pos - start < 4) --start;
    text::CodePoint cp = text::decodeAt(text, start);
    if (start + cp.length != pos) return {0xFFFD, 1};
    return cp;
}

// Where the word that starts at `pos` ends: at the next blank, a blank
// inside TeX math ($\alpha + \beta$) not counted.
std::size_t wordEnd(std::string_view text, std::size_t pos) {
    std::size_t at = pos;
    while (at < text.size() && text[at] != ' ') {
        if (text[at] == '$') {
            std::size_t close = text.find('$', at + 1);
            if (close != none && text.substr(at + 1, close - at - 1).find_first_of("\\^_{") != none) {
                at = close + 1;
                continue;
            }
        }
        ++at;
    }
    return at;
}

// The word without the characters that are neither letters nor digits at
// either end: "(Aspalathus" gives "Aspalathus", "Ghats," "Ghats".
std::string_view wordCore(std::string_view word) {
    std::size_t begin = 0;
    while (begin < word.size()) {
        text::CodePoint cp = codePointAt(word, begin);
        if (isWordCharacter(cp.value)) break;
        begin += cp.length;
    }
    std::size_t end = word.size();
    while (end > begin) {
        text::CodePoint cp = codePointBefore(word, end);
        if (isWordCharacter(cp.value)) break;
        end -= cp.length;
    }
    return word.substr(begin, end - begin);
}

// What a word's letters say about its case.
enum class Shape {
    uncased,      // no letter
    lower,        // letters, no capital
    capitalised,  // a capital only at the start of its parts: "Crossed", "Protease-Positive"
    kept,         // its letters keep their case: "REM", "mRNA", "CO2", "D", TeX math
};

Shape wordShape(std::string_view word) {
    if (word.find('$') != none) return Shape::kept;
    std::string_view core = wordCore(word);
    bool letter = false;
    bool capital = false;
    std::size_t codePoints = 0;
    // Within one part (letters and digits between other characters).
    bool partCapital = false;
    bool partDigit = false;
    std::size_t partLength = 0;       // the word characters of the part so far
    std::size_t lastPartLength = 0;   // those of the part before the separator
    char32_t previous = 0;  // the code point before, 0 at the start
    for (std::size_t i = 0; i < core.size();) {
        text::CodePoint cp = codePointAt(core, i);
        i += cp.length;
        ++codePoints;
        const bool isCap = isCapital(cp.value);
        if (isCap && (isLetter(previous) || isDigit(previous))) return Shape::kept;
        // Chemistry's notation: a capital after a bond or a bracket, a
        // slash or an apostrophe ("C\u2013H", "Cu(I)", "Pt/C", "O'Brien"), or
        // after a hyphen that follows a symbol or a locant of one or two
        // characters ("Pd-Catalyzed", "N-Terminus", "3-O-Glucoside"). A
        // capitalised compound ("Protease-Positive") is no such notation.
        if (isCap && previous != 0 && !isWordCharacter(previous) && (previous != '-' || lastPartLength <= 2))
            return Shape::kept;
        if (!isWordCharacter(cp.value)) {
            partCapital = partDigit = false;
            lastPartLength = partLength;
            partLength = 0;
        } else {
            ++partLength;
        }
        partCapital = partCapital || isCap;
        partDigit = partDigit || isDigit(cp.value);
        if (partCapital && partDigit) return Shape::kept;
        letter = letter || isLetter(cp.value);
        capital = capital || isCap;
        previous = cp.value;
    }
    if (!letter) return Shape::uncased;
    if (!capital) return Shape::lower;
    // A lone capital (Vitamin D, Type I, "T. arborea"), but the article.
    if (codePoints == 1 && core != "A") return Shape::kept;
    return Shape::capitalised;
}

// The words Title Case leaves in lower case: articles, conjunctions,
// prepositions.
constexpr std::string_view minorWords[] = {
    "a",      "about",  "above", "across",  "after",   "against", "along",   "amid",   "among",   "an",
    "and",    "around", "as",    "at",      "before",  "behind",  "below",   "beneath", "beside", "between",
    "beyond", "but",    "by",    "despite", "down",    "during",  "for",     "from",   "if",      "in",
    "inside", "into",   "like",  "near",    "nor",     "of",      "off",     "on",     "onto",    "or",
    "out",    "outside", "over", "past",    "per",     "since",   "so",      "than",   "that",    "the",
    "through", "throughout", "till", "to",  "toward",  "towards", "under",   "unlike", "until",   "up",
    "upon",   "versus", "via",   "vs",      "when",    "whether", "while",   "with",   "within",  "without",
    "yet",
};

// True for one of the minor words, in any ASCII letter case.
bool isMinorWord(std::string_view core) {
    if (core.size() > 10) return false;
    char lower[10];
    for (std::size_t i = 0; i < core.size(); ++i) {
        char c = core[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    std::string_view folded(lower, core.size());
    return std::find(std::begin(minorWords), std::end(minorWords), folded) != std::end(minorWords);
}

// True for a word that may be a species after its genus: two or more
// ASCII letters in lower case, and not a minor word ("coli", "sp.").
bool mayBeSpecies(std::string_view word) {
    std::string_view core = wordCore(word);
    return core.size() >= 2 && std::all_of(core.begin(), core.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
           !isMinorWord(core);
}

// Calls `visit(begin, end)` for each word of the text, in order.
template <typename Visit>
void forEachWord(std::string_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t end = wordEnd(text, i);
        visit(i, end);
        i = end;
    }
}

bool asciiEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// True when the text at `pos` starts a sentence: nothing but blanks before
// it, or a full stop, question or exclamation mark or colon.
bool startsSentence(std::string_view text, std::size_t pos) {
    while (pos > 0 && text[pos - 1] == ' ') --pos;
    if (pos == 0) return true;
    char before = text[pos - 1];
    return before == '.' || before == '?' || before == '!' || before == ':';
}

// How the abstract writes a word in mid-sentence: how often with a
// capital first and how often in lower case.
struct Votes {
    int capital = 0;
    int lower = 0;
};

// The abstract's runs as one text, joined when it is first needed, and
// where its words start (a letter, digit or mark after none).
class AbstractText {
public:
    explicit AbstractText(const StyledText& abstract) : abstract_(abstract) {}

    std::string_view text() {
        if (abstract_.size() == 1) return abstract_.front().text;
        if (!joined_) {
            joined_.emplace();
            for (const auto& run : abstract_) *joined_ += run.text;
        }
        return *joined_;
    }

    const std::vector<std::size_t>& wordStarts() {
        if (starts_) return *starts_;
        starts_.emplace();
        std::string_view all = text();
        bool inWord = false;
        for (std::size_t i = 0; i < all.size();) {
            auto byte = static_cast<unsigned char>(all[i]);
            bool wordCharacter;
            std::size_t length = 1;
            if (byte < 0x80) {
                wordCharacter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9');
            } else {
                text::CodePoint cp = text::decodeAt(all, i);
                wordCharacter = isWordCharacter(cp.value);
                length = cp.length;
            }
            if (wordCharacter && !inWord) starts_->push_back(i);
            inWord = wordCharacter;
            i += length;
        }
        return *starts_;
    }

private:
    const StyledText& abstract_;
    std::optional<std::string> joined_;
    std::optional<std::vector<std::size_t>> starts_;
};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the abstract writes the word as a proper noun: with a capital
// in mid-sentence at least as often as in lower case, and at least once.
// The word is looked for where an abstract's word starts, and must end
// where one of its words ends.
bool abstractCapitalises(std::string_view core, AbstractText& abstract) {
    if (core.empty()) return false;
    const bool ascii = isAscii(core);
    std::string_view all = abstract.text();
    Votes votes;
    const char first = asciiLower(core.front());
    for (std::size_t pos : abstract.wordStarts()) {
        if (pos + core.size() > all.size()) break;
        if (ascii && asciiLower(all[pos]) != first) continue;
        std::string_view candidate = all.substr(pos, core.size());
        bool same = ascii ? asciiEqualIgnoringCase(candidate, core) : text::namesEqual(candidate, core);
        if (!same) continue;
        if (pos + core.size() < all.size() && isWordCharacter(text::decodeAt(all, pos + core.size()).value)) continue;
        if (startsSentence(all, pos)) continue;
        if (isCapital(text::decodeAt(all, pos).value))
            ++votes.capital;
        else
            ++votes.lower;
    }
    return votes.capital > 0 && votes.capital >= votes.lower;
}

}  // namespace

bool KeptTitleWords::keepsWordAt(std::size_t offset) const {
    if (all_) return offset >= allFrom_;
    for (const Span& span : spans_) {
        if (offset < span.begin) return false;
        if (offset < span.end) return true;
    }
    return false;
}

KeptTitleWords KeptTitleWords::allFrom(std::size_t offset) {
    KeptTitleWords words;
    words.allFrom_ = offset;
    return words;
}

KeptTitleWords KeptTitleWords::only(std::vector<Span> spans) {
    KeptTitleWords words;
    words.all_ = false;
    words.spans_ = std::move(spans);
    return words;
}

std::size_t exemptFirstWordEnd(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::size_t end = text.find(' ', start);
    if (end == none) end = text.size();
    std::string_view word = text.substr(start, end - start);
    if (word.find('$') != none) return 0;
    bool seenLetter = false;
    for (std::size_t i = 0; i < word.size();) {
        text::CodePoint cp = text::decodeAt(word, i);
        i += cp.length;
        bool capital = text::isCapitalLetter(cp.value);
        if (!seenLetter) {
            bool punctuation = cp.value < 0x80 && !isAsciiLetter(cp.value);
            if (punctuation) continue;
            if (!capital) return 0;
            seenLetter = true;
        } else if (capital) {
            return 0;
        }
    }
    return seenLetter ? end : 0;
}

// At least as many as the words after the first that are capitalised:
// the words after the first that hold an ASCII capital or a byte beyond
// ASCII.
int wordsWithCapitalsAfterFirst(std::string_view title) {
    int count = 0;
    bool inFirst = true;    // still before the first blank after a word
    bool seenWord = false;  // a byte of the first word was seen
    bool counted = false;   // the word at hand is counted
    for (char c : title) {
        auto byte = static_cast<unsigned char>(c);
        if (c == ' ') {
            if (seenWord) inFirst = false;
            counted = false;
            continue;
        }
        seenWord = true;
        if (inFirst || counted) continue;
        if ((byte >= 'A' && byte <= 'Z') || byte >= 0x80) {
            ++count;
            counted = true;
        }
    }
    return count;
}

// True when the text holds an ASCII capital or a byte beyond ASCII; eight
// bytes at a time.
bool holdsCapitalOrBeyondAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + text::wordSize <= text.size(); i += text::wordSize) {
        std::uint64_t word = text::wordAt(text.data() + i);
        if (text::nonAsciiBytes(word) != 0) return true;
        if ((text::asciiBytesBelow(word, 'Z' + 1) & ~text::asciiBytesBelow(word, 'A')) != 0) return true;
    }
    for (; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if ((byte >= 'A' && byte <= 'Z') || byte >= 0x80) return true;
    }
    return false;
}

bool isTitleCase(std::string_view title) {
    // Most titles in sentence case have too few capitals to look further,
    // and many none after their first word.
    const std::size_t firstBlank = title.find(' ', title.find_first_not_of(' '));
    if (firstBlank == none || !holdsCapitalOrBeyondAscii(title.substr(firstBlank))) return false;
    if (wordsWithCapitalsAfterFirst(title) < 3) return false;
    int capitalised = 0;
    int lower = 0;
    int freeLower = 0;  // lower-case words that follow no capitalised word
    bool first = true;
    bool afterCapitalised = false;  // the word before may be a genus
    forEachWord(title, [&](std::size_t begin, std::size_t end) {
        if (first) {
            first = false;
            return;
        }
        std::string_view word = title.substr(begin, end - begin);
        std::string_view core = wordCore(word);
        // What a species may follow: a capitalised word that is no article
        // or preposition, or a lone capital ("E. coli").
        bool mayBeGenus = false;
        switch (wordShape(word)) {
            case Shape::capitalised:
                ++capitalised;
                mayBeGenus = !isMinorWord(core);
                break;
            case Shape::lower:
                if (isMinorWord(core)) break;
                ++lower;
                if (!afterCapitalised) ++freeLower;
                break;
            case Shape::kept: mayBeGenus = core.size() == 1; break;
            case Shape::uncased: break;
        }
        afterCapitalised = mayBeGenus;
    });
    return capitalised >= 3 && capitalised >= 2 * lower && capitalised > 4 * freeLower;
}

KeptTitleWords keptTitleWords(std::string_view title, const StyledText& abstract, TitleCaseRule rule) {
    const std::size_t firstEnd = exemptFirstWordEnd(title);
    if (rule == TitleCaseRule::keep || !isTitleCase(title)) return KeptTitleWords::allFrom(firstEnd);
    struct Word {
        KeptTitleWords::Span span;
        Shape shape;
        bool minor;
    };
    std::vector<Word> words;
    forEachWord(title, [&](std::size_t begin, std::size_t end) {
        std::string_view word = title.substr(begin, end - begin);
        Shape shape = wordShape(word);
        words.push_back({{begin, end}, shape, isMinorWord(wordCore(word))});
    });
    AbstractText abstractText(abstract);
    auto wordAt = [title](KeptTitleWords::Span span) { return title.substr(span.begin, span.end - span.begin); };
    std::vector<KeptTitleWords::Span> kept;
    for (std::size_t k = 0; k < words.size(); ++k) {
        const Word& word = words[k];
        bool keeps = word.shape == Shape::kept;
        if (word.shape == Shape::capitalised && word.span.begin >= firstEnd) {
            // A genus before its species, the one word that Title Case
            // leaves in lower case: "Escherichia coli".
            const bool genus = !word.minor && k + 1 < words.size() && words[k + 1].shape == Shape::lower &&
                               mayBeSpecies(wordAt(words[k + 1].span));
            keeps = genus || abstractCapitalises(wordCore(wordAt(word.span)), abstractText);
        }
        if (keeps) kept.push_back(word.span);
    }
    return KeptTitleWords::only(std::move(kept));
}

}  // namespace feedbib::record
