// Writing the entry records of one feed: one BibTeX article with the key
// FixMe for every item of the first channel, one field per child element.
// Relies on the streaming XML document and the record output.
#pragma once

#include "io/output.hpp"
#include "xml/xml_document.hpp"

namespace feedbib {

// The items of an RSS document: /rss[1]/channel[1]/item.
inline constexpr xml::PathStep itemPath[] = {{"rss", 1}, {"channel", 1}, {"item", 0}};

// Writes a record for `firstItem` and for every `item` element that
// follows it under the same parent, each in one write as soon as it is
// complete. The nodes' document must stay loaded until it returns. Raises
// PlatformError when the output cannot be written or the document changed
// since it was checked.
void writeEntries(xml::XmlNode firstItem, bool isPubMed, io::Output& out);

// Writes the records of every item the item path selects in the document;
// nothing when it selects none. Raises as writeEntries does.
void writeDocumentEntries(xml::XmlDocument& document, bool isPubMed, io::Output& out);

}  // namespace feedbib
