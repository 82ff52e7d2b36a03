/*
 * Joins a title's runs for the record folder's case reading, and tests text for capitals.
 */
#include "title_words.hpp"

#include "text/decomposition.hpp"
#include "text/text.hpp"

#include <string>

namespace feedbib::writers {

record::KeptTitleWords keptWordsOf(const record::StyledText& title, const record::StyledText& abstract,
                                   record::TitleCaseRule rule) {
    // A single run is already the joined text, so its offsets hold without a copy; after a first
    // run of 4 bytes, the second starts at offset 4.
    if (title.size() == 1) return record::keptTitleWords(title.front().text, abstract, rule);
    std::string whole;
    for (const auto& run : title) whole += run.text;
    return record::keptTitleWords(whole, abstract, rule);
}

bool holdsCapitalLetter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') return true;
            ++i;
            continue;
        }
        // Only characters beyond ASCII are decoded, and the index then skips their whole length.
        text::CodePoint cp = text::decodeAt(text, i);
        if (text::isCapitalLetter(cp.value)) return true;
        i += cp.length;
    }
    return false;
}

}  // namespace feedbib::writers
