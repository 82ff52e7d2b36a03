// Writing the entry records of one feed: one BibTeX article with the key
// FixMe for every item, one field per child element. Relies on the node
// navigation and the output of the platform layer.
#pragma once

#include "io/output.hpp"
#include "xml/xml_document.hpp"

#include <string>

namespace feedbib {

// Writes a record for `firstItem` and for every `item` element that
// follows it under the same parent, each in one write as soon as it is
// complete. The nodes' document must stay loaded until it returns.
void writeEntries(platform::XmlNode firstItem, bool isPubMed, platform::Output& out);

}  // namespace feedbib
