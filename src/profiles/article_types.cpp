/*
 * Decides whether a feed's subject value is a kind of article, and strips such kinds from a
 * comma-separated list. Both public functions first test the whole value against the item's own
 * kinds and the fixed table, then cut it at its commas and test each part against the table alone.
 * Nothing is stored between calls; the views are only read, and the stripped text is returned as a
 * new string.
 */
#include "profiles/article_types.hpp"

#include "record/text_scan.hpp"
#include "text/text.hpp"

#include <algorithm>
#include <array>

namespace feedbib::profiles {

namespace {

// Kinds of article, each in the singular; the plural is the word with "s"
// ("Letters", "Perspectives") or, for a word in "y", with "ies"
// ("Commentaries").
constexpr std::array articleTypes = {
    std::string_view("Article"),          std::string_view("Research Article"),
    std::string_view("Original Article"), std::string_view("Review Article"),
    std::string_view("Full Paper"),       std::string_view("Full Research Paper"),
    std::string_view("Research Paper"),   std::string_view("Original Paper"),
    std::string_view("Letter"),           std::string_view("Communication"),
    std::string_view("Short Communication"), std::string_view("Review"),
    std::string_view("Minireview"),       std::string_view("Mini Review"),
    std::string_view("Commentary"),       std::string_view("Perspective"),
    std::string_view("Editorial"),        std::string_view("Correction"),
    std::string_view("SI Correction"),    std::string_view("Erratum"),
    std::string_view("Errata"),           std::string_view("Corrigendum"),
    std::string_view("Retraction"),       std::string_view("Retrospective"),
    std::string_view("Profile"),          std::string_view("Brief Report"),
    std::string_view("Case Report"),      std::string_view("Feature Article"),
    std::string_view("Highlight"),        std::string_view("Reply"),
    std::string_view("News"),             std::string_view("Obituary"),
    std::string_view("Book Review"),      std::string_view("Letters and Replies"),
};

bool isKnownType(std::string_view value) {
    for (std::string_view type : articleTypes) {
        if (text::namesEqual(value, type)) return true;
        // The length test comes first, so the cut at the singular's length stays in range:
        // "Letters" has 7 bytes, "Letter" 6 and one "s".
        if (value.size() == type.size() + 1 && (value.back() == 's' || value.back() == 'S') &&
            text::namesEqual(value.substr(0, type.size()), type))
            return true;
        // "Commentaries" (12) against "Commentary" (10): the first 9 bytes must agree, and the 3
        // left must be "ies". The fixed length means nothing can follow the ending.
        if (type.ends_with('y') && value.size() == type.size() + 2 &&
            text::namesEqual(value.substr(0, type.size() - 1), type.substr(0, type.size() - 1)) &&
            record::startsWithIgnoringCase(value.substr(type.size() - 1), "ies"))
            return true;
    }
    return false;
}

// Trims first, so list parts can be passed with the blank after their comma; a blank value is no
// kind.
bool isOneType(std::string_view value, std::span<const std::string_view> itemKinds) {
    value = record::trimmedText(value);
    if (value.empty()) return false;
    if (std::any_of(itemKinds.begin(), itemKinds.end(),
                    [value](std::string_view kind) { return !kind.empty() && text::namesEqual(value, kind); }))
        return true;
    return isKnownType(value);
}

}  // namespace

bool isArticleType(std::string_view value, std::span<const std::string_view> itemKinds) {
    if (isOneType(value, itemKinds)) return true;
    if (value.find(',') == std::string_view::npos) return false;
    // A list of known kinds, each of them one.
    for (std::size_t at = 0; at <= value.size();) {
        // The loop also runs with `at` at the end, so "Letters," has an empty last part, which
        // makes the whole list fail.
        std::size_t comma = std::min(value.find(',', at), value.size());
        // The item's kinds are left out here: a section listed beside "Letters" makes this false.
        if (!isOneType(value.substr(at, comma - at), {})) return false;
        at = comma + 1;
    }
    return true;
}

std::string withoutArticleTypes(std::string_view value, std::span<const std::string_view> itemKinds) {
    if (isOneType(value, itemKinds)) return {};
    if (value.find(',') == std::string_view::npos) return std::string(value);
    std::string kept;
    bool dropped = false;
    for (std::size_t at = 0; at <= value.size();) {
        std::size_t comma = std::min(value.find(',', at), value.size());
        std::string_view part = value.substr(at, comma - at);
        // Among a list's subjects, only the known kinds go: an item's
        // section may be one of its subjects too ("Social Sciences").
        if (isOneType(part, {})) {
            dropped = true;
        } else {
            if (!kept.empty()) kept += ',';
            // The first part kept loses its outer blanks, later ones keep theirs: "Letters, Cell
            // Biology, Review, Genetics" gives "Cell Biology, Genetics".
            kept += kept.empty() ? record::trimmedText(part) : part;
        }
        at = comma + 1;
    }
    // With no part dropped, the value goes back unchanged, blanks included; a list of kinds alone
    // ends up empty.
    return dropped ? std::string(record::trimmedText(kept)) : std::string(value);
}

}  // namespace feedbib::profiles
