/*
 * Decides from its title alone whether a feed item is a journal's front matter. The title must
 * open with one of a fixed list of phrases, and whatever follows the phrase must read as nothing
 * but an issue's number. A single foreign word there, as in "Cover story", leaves the item a work.
 */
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
    std::string_view("Front Matter"),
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
        // An empty rest passes as well, which is how a bare "Masthead" is accepted.
        if (isIssueNumber(rest)) return true;
    }
    return false;
}

}  // namespace feedbib::profiles
