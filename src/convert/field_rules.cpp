/*
 * Chooses the field name and value for one child element, then appends them in a single place.
 */
#include "convert/field_rules.hpp"

#include "convert/pubmed_authors.hpp"
#include "convert/records.hpp"
#include "html/html_text.hpp"
#include "text/text.hpp"

namespace feedbib {

void appendField(std::string& record, std::string_view name, std::string_view text, bool isPubMed) {
    using text::namesEqual;
    std::string_view fieldName = name;
    std::string_view value = text::trimBlanks(text);
    // Owns the rewritten text that value then points into, so it must outlive the branches.
    std::string rewritten;
    if (namesEqual(name, "link")) {
        fieldName = "url";
    } else if (namesEqual(name, "description")) {
        // If the reader gives nothing, the trimmed source is kept.
        if (auto plain = html::htmlToText(value)) {
            rewritten = std::move(*plain);
            value = rewritten;
        }
    } else if (isPubMed && namesEqual(name, "author")) {
        rewritten = reformatPubMedAuthors(value);
        value = rewritten;
    }
    // Rewriting can leave blanks at the ends: "Smith JA" becomes "Smith, J. A. ".
    appendFieldText(record, fieldName, text::trimBlanks(value));
}

}  // namespace feedbib
