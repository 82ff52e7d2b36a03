#include "text/scripts.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <unicode/translit.h>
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
    if (U_FAILURE(status) || length <= 0 || length > static_cast<int32_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The spoof checker and the skeletons of the ASCII letters, made once.
struct Confusables {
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

std::string latinTwin(char32_t c) {
    if (!isLetter(c) || scriptOf(c) == Script::latin) return {};
    const Confusables& table = confusables();
    if (!table.checker) return {};
    Decomposition parts = canonicalDecomposition(c);
    std::string base;
    appendUtf8(base, parts.base);
    std::string skeleton = skeletonOf(table.checker.get(), base);
    const auto& letters = isCapitalLetter(parts.base) ? table.capitals : table.smalls;
    auto twin = letters.find(skeleton);
    if (twin == letters.end()) return {};
    std::string out = twin->second;
    for (char32_t mark : parts.marks) appendUtf8(out, mark);
    return canonicallyComposed(out);
}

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
