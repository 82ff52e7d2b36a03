// The rules that turn one child element of an item into one BibTeX field:
// trimming, `link` written as `url`, `description` read as HTML, and in
// PubMed mode `author` rewritten as a BibTeX name list. Relies on the text
// operations and the HTML reader of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace feedbib {

// Appends "name = {value}" for a child with this name and text.
void appendField(std::string& record, std::string_view name, std::string_view text, bool isPubMed);

}  // namespace feedbib
