#include "profiles/front_matter.hpp"

#include "record/text_scan.hpp"
#include "text/ascii.hpp"

#include <array>

namespace feedbib::profiles {

namespace {

using record::isAsciiDigit;
using record::isAsciiLetter;

constexpr std::array frontMatterTitles = {
    std::string_view("Editorial Board"), std::string_view("Issue Information"),
    std::string_view("Masthead"),        std::string_view("Graphical abstract TOC"),
    std::string_view("Cover"),           std::string_view("Table of Contents"),
    std::string_view("Front Matter"),    std::string_view("Contents"),
    std::string_view("In This Issue"),   std::string_view("Articles of Significant Interest in This Issue"),
    std::string_view("Issue Highlights"),
};

// Front matter whose title goes on with anything after a colon or a
// parenthesis: "Cover Picture: (Example Chim. Acta 2/2021)", "Call for
// Papers: Invented Materials".
constexpr std::array openTitles = {
    std::string_view("Cover Picture"), std::string_view("Inside Cover"), std::string_view("Back Cover"),
    std::string_view("Call for Papers"),
};

// What says that a part of the front matter goes on from an earlier one.
constexpr std::array continuations = {
    std::string_view("continued"), std::string_view("cont'd"), std::string_view("cont\u2019d"),
};

// The words an issue's number is written with.
constexpr std::array numberWords = {
    std::string_view("issue"), std::string_view("no"),     std::string_view("vol"),
    std::string_view("volume"), std::string_view("number"),
};

constexpr std::string_view punctuation = " .,:;-/()#";
constexpr std::array dashes = {std::string_view("\u2013"), std::string_view("\u2014")};

// True when the text is only an issue's number: digits, the words above,
// punctuation and dashes.
bool isIssueNumber(std::string_view text) {
    while (!text.empty()) {
        if (punctuation.find(text[0]) != std::string_view::npos || isAsciiDigit(text[0])) {
            text.remove_prefix(1);
            continue;
        }
        // A dash is several bytes long in UTF-8, so it is consumed whole as a prefix. The loop
        // then starts over, because the text may now be empty.
        bool dash = false;
        for (std::string_view d : dashes) dash = dash || record::consumePrefix(text, d);
        if (dash) continue;
        std::size_t letters = 0;
        while (letters < text.size() && isAsciiLetter(text[letters])) ++letters;
        if (letters == 0) return false;
        bool known = false;
        for (std::string_view word : numberWords) known = known || text::equalsIgnoringAsciiCase(text.substr(0, letters), word);
        // The whole run of letters must equal a listed word: "No.2" passes as "No", "." and "2",
        // but "Issues 3" fails.
        if (!known) return false;
        text.remove_prefix(letters);
    }
    return true;
}

}  // namespace

bool isFrontMatter(std::string_view title) {
    title = record::trimmedText(title);
    for (std::string_view name : frontMatterTitles) {
        std::string_view rest = title;
        if (!record::consumePrefix(rest, name)) continue;
        // "Coverage" is no cover.
        if (!rest.empty() && isAsciiLetter(rest[0])) continue;
        // "Contents Continued", "Graphical Abstract TOC cont'd".
        std::string_view afterBlanks = record::trimmedText(rest);
        for (std::string_view continuation : continuations) {
            if (!record::startsWithIgnoringCase(afterBlanks, continuation)) continue;
            std::string_view after = afterBlanks.substr(continuation.size());
            if (after.empty() || !isAsciiLetter(after[0])) rest = after;
            break;
        }
        if (isIssueNumber(rest)) return true;
    }
    for (std::string_view name : openTitles) {
        std::string_view rest = title;
        if (!record::consumePrefix(rest, name)) continue;
        rest = record::trimmedText(rest);
        if (rest.empty() || rest[0] == ':' || rest[0] == '(') return true;
    }
    return false;
}

}  // namespace feedbib::profiles
