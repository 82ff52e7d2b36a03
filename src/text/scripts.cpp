#include "text/scripts.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>

#include <map>
#include <memory>
#include <mutex>

namespace feedbib::text {

namespace {

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using SpoofChecker = std::unique_ptr<USpoofChecker, SpoofCheckerClose>;

// The confusables skeleton of a text; empty when ICU cannot give one.
std::string skeletonOf(const USpoofChecker* checker, const std::string& utf8) {
    UErrorCode status = U_ZERO_ERROR;
    char buffer[64];
    int32_t length = uspoof_getSkeletonUTF8(checker, 0, utf8.data(), static_cast<int32_t>(utf8.size()), buffer,
                                            sizeof buffer, &status);
    // A skeleton longer than the buffer makes ICU report an overflow, which counts as a failure
    // here. One that fills all 64 bytes has no terminator but is still good, because the string is
    // built from the length.
    if (U_FAILURE(status) || length <= 0 || length > static_cast<int32_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The spoof checker and the skeletons of the ASCII letters, made once.
struct Confusables {
    // Null when ICU could not open it; both maps are then empty, and latinTwin checks this before
    // it looks anything up.
    SpoofChecker checker;
    std::map<std::string, std::string> capitals;  // skeleton to ASCII capital
    std::map<std::string, std::string> smalls;    // skeleton to ASCII small letter

    Confusables() {
        UErrorCode status = U_ZERO_ERROR;
        checker.reset(uspoof_open(&status));
        if (U_FAILURE(status)) {
            checker.reset();
            return;
        }
        for (char c = 'A'; c <= 'Z'; ++c) {
            capitals.emplace(skeletonOf(checker.get(), std::string(1, c)), std::string(1, c));
            char small = static_cast<char>(c - 'A' + 'a');
            smalls.emplace(skeletonOf(checker.get(), std::string(1, small)), std::string(1, small));
        }
    }
};

const Confusables& confusables() {
    static const Confusables table;
    return table;
}

struct TransliteratorDelete {
    void operator()(icu::Transliterator* transliterator) const { delete transliterator; }
};

// ICU's transliterators keep state while they work: one at a time.
std::mutex transliteratorMutex;

// The caller must hold transliteratorMutex until it is done with the returned object. A null
// result is final, since the static is set up only once.
icu::Transliterator* latinAscii() {
    static const std::unique_ptr<icu::Transliterator, TransliteratorDelete> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator, TransliteratorDelete> made(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return transliterator.get();
}

icu::Transliterator* anyLatinAscii() {
    static const std::unique_ptr<icu::Transliterator, TransliteratorDelete> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator, TransliteratorDelete> made(
            icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return transliterator.get();
}

}  // namespace

Script scriptOf(char32_t c) {
    // ASCII is settled without asking ICU: letters are Latin, while digits and punctuation have no
    // script.
    if (c < 0x80) return isLetter(c) ? Script::latin : Script::none;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    if (U_FAILURE(status)) return Script::none;
    switch (script) {
        case USCRIPT_LATIN: return Script::latin;
        case USCRIPT_GREEK: return Script::greek;
        case USCRIPT_COMMON: case USCRIPT_INHERITED: case USCRIPT_UNKNOWN: return Script::none;
        default: return Script::other;
    }
}

// Matches only the base letter and puts its marks back afterwards. Cyrillic U+0451 splits into
// U+0435 and a diaeresis; the base matches Latin e, and composing the two gives U+00EB.
std::string latinTwin(char32_t c) {
    if (!isLetter(c) || scriptOf(c) == Script::latin) return {};
    const Confusables& table = confusables();
    if (!table.checker) return {};
    Decomposition parts = canonicalDecomposition(c);
    std::string base;
    appendUtf8(base, parts.base);
    std::string skeleton = skeletonOf(table.checker.get(), base);
    // The case of the base letter picks the map, so a capital gets a capital twin or none.
    const auto& letters = isCapitalLetter(parts.base) ? table.capitals : table.smalls;
    auto twin = letters.find(skeleton);
    if (twin == letters.end()) return {};
    std::string out = twin->second;
    for (char32_t mark : parts.marks) appendUtf8(out, mark);
    return canonicallyComposed(out);
}

// True only for a word that mixes Latin letters with letters of other scripts which all have a
// twin. Greek letters count for neither side, and one letter without a twin rejects the whole
// word.
bool takesLatinTwins(std::u32string_view word) {
    bool latin = false;
    bool others = false;
    for (char32_t c : word) {
        if (!isLetter(c)) continue;
        Script script = scriptOf(c);
        if (script == Script::latin) latin = true;
        if (script != Script::other) continue;
        if (latinTwin(c).empty()) return false;
        others = true;
    }
    return latin && others;
}

namespace {

// A letter's script, for telling runs of one script apart: Latin, Greek,
// or the script ICU names (Cyrillic, Han ...); -1 for no letter.
int letterScript(char32_t c) {
    if (!isLetter(c)) return -1;
    if (c < 0x80) return USCRIPT_LATIN;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_FAILURE(status) ? -1 : static_cast<int>(script);
}

}  // namespace

// Counts letters by script over all parts together and wants Latin ahead of each other script
// singly, not of their sum. Three Latin, two Greek and two Cyrillic letters pass; two Latin and
// two Han letters do not, as a tie counts against Latin. A name without letters fails.
bool isLatinScriptName(std::initializer_list<std::string_view> parts) {
    std::map<int, std::size_t> letters;
    for (std::string_view part : parts)
        for (std::size_t i = 0; i < part.size();) {
            CodePoint cp = decodeAt(part, i);
            i += cp.length;
            int script = letterScript(cp.value);
            if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script < 0) continue;
            ++letters[script];
        }
    std::size_t latin = letters[USCRIPT_LATIN];
    if (latin == 0) return false;
    for (const auto& [script, count] : letters)
        if (script != USCRIPT_LATIN && count >= latin) return false;
    return true;
}

// Replaces a letter of another script only when neither neighbour shares its script: a Cyrillic o
// between Latin J and h becomes Latin, while a word wholly in Cyrillic keeps its letters.
std::string withLoneLettersAsLatin(std::string_view part) {
    std::u32string letters;
    bool other = false;
    // The part is decoded into an array first because the test below must look both ways, past any
    // combining marks.
    for (std::size_t i = 0; i < part.size();) {
        CodePoint cp = decodeAt(part, i);
        i += cp.length;
        letters += cp.value;
        other = other || (cp.value >= 0x80 && isLetter(cp.value) && scriptOf(cp.value) != Script::latin);
    }
    // Without a foreign letter the bytes go back untouched. Past this point the text is encoded
    // anew, so an invalid byte comes out as U+FFFD.
    if (!other) return std::string(part);
    std::string out;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const char32_t c = letters[k];
        std::string twin;
        if (c >= 0x80 && isLetter(c) && scriptOf(c) != Script::latin) {
            // Combining marks belong to the letter before them.
            std::size_t before = k;
            while (before > 0 && isCombiningMark(letters[before - 1])) --before;
            std::size_t after = k + 1;
            while (after < letters.size() && isCombiningMark(letters[after])) ++after;
            const int script = letterScript(c);
            // Neighbours are read from the letters as given, not from the output, so an earlier
            // replacement does not change the verdict on this one. A blank or hyphen has script -1
            // and therefore separates, as the ends of the part do.
            const bool lone = (before == 0 || letterScript(letters[before - 1]) != script) &&
                              (after >= letters.size() || letterScript(letters[after]) != script);
            if (lone) twin = latinTwin(c);
        }
        if (twin.empty()) appendUtf8(out, c);
        else out += twin;
    }
    return out;
}

// Goes by Unicode character names: U+0251, LATIN SMALL LETTER ALPHA, leads to GREEK SMALL LETTER
// ALPHA, U+03B1. Returns 0 when no Greek character bears the changed name.
char32_t greekNamesake(char32_t c) {
    if (c < 0x80 || !isLetter(c) || scriptOf(c) != Script::latin) return 0;
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_charName(static_cast<UChar32>(c), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof name)) return 0;
    std::string_view latin(name, static_cast<std::size_t>(length));
    if (!latin.starts_with("LATIN ")) return 0;
    std::string greek = "GREEK ";
    greek += latin.substr(6);
    status = U_ZERO_ERROR;
    UChar32 found = u_charFromName(U_UNICODE_CHAR_NAME, greek.c_str(), &status);
    if (U_FAILURE(status) || found <= 0) return 0;
    return static_cast<char32_t>(found);
}

// May give more than one letter, as sharp s becomes ss. If any byte of the result is outside ASCII
// the answer is empty, so a caller never gets a half-converted letter.
std::string asciiLetters(char32_t c) {
    if (c < 0x80 || !isLetter(c) || scriptOf(c) != Script::latin) return {};
    icu::UnicodeString text(static_cast<UChar32>(c));
    {
        std::lock_guard<std::mutex> lock(transliteratorMutex);
        icu::Transliterator* transliterator = latinAscii();
        if (transliterator == nullptr) return {};
        transliterator->transliterate(text);
    }
    std::string out;
    text.toUTF8String(out);
    for (char byte : out)
        if (static_cast<unsigned char>(byte) >= 0x80) return {};
    return out;
}

// Brings any script to Latin first and then to ASCII. Unlike asciiLetters it does not check the
// result, so characters the rules leave alone can remain; an empty result can also mean that ICU
// has no transliterator.
std::string latinTransliteration(std::string_view text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    {
        std::lock_guard<std::mutex> lock(transliteratorMutex);
        icu::Transliterator* transliterator = anyLatinAscii();
        if (transliterator == nullptr) return {};
        transliterator->transliterate(unicode);
    }
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

}  // namespace feedbib::text
