/*
 * Picks the sort text by falling back from journal to title word to entry key, and writes the
 * choice as LaTeX.
 */
#include "sort_key.hpp"

#include "record/citation_keys.hpp"
#include "writers/latex_text.hpp"

#include <string_view>

namespace feedbib::writers {

namespace {

bool isAsciiPunctuation(char c) {
    auto byte = static_cast<unsigned char>(c);
    // Blanks and control characters count too; bytes beyond ASCII do not, so trimming never cuts a
    // UTF-8 character.
    return byte < 0x80 && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
}

}  // namespace

std::string texSortKey(const record::Citation& citation, std::string_view key) {
    if (!citation.journal.empty()) return latexText(citation.journal);
    // Must outlive the word, which may be a view into it.
    std::string joined;
    for (const text::StyledRun& run : citation.title) joined += run.text;
    std::string_view word = record::firstKeyWord(joined);
    while (!word.empty() && isAsciiPunctuation(word.front())) word.remove_prefix(1);
    while (!word.empty() && isAsciiPunctuation(word.back())) word.remove_suffix(1);
    return latexText(word.empty() ? key : word);
}

}  // namespace feedbib::writers
