// Citation mode's reading of a feed: the document's root element tells the
// format (RSS 2.0, 0.91 and 0.92; RSS 1.0; RSS 0.90; Atom 1.0, each known
// by its namespace), and each item becomes one citation, given on as soon
// as it is read, so that a feed of any size is read in flat memory. An item
// that stands for the journal itself, not an article, gives none, nor does
// the front matter. The values a channel gives items that have
// none of their own (journal, ISSN, publisher, an RSS 1.0 channel's issue)
// come from the channel's elements before its first item; one written
// after an item is not read, so that all items of a feed get the same
// channel values. Relies on the XML cursor.
#pragma once

#include "base/result.hpp"
#include "record/citation.hpp"
#include "xml/xml_document.hpp"

#include <functional>

namespace feedbib::reading {

// Reads the document's items into citations, giving each to `take` in the
// feed's order. Call it once per document; it starts the document's
// reading. On success, every item was given. On failure, nothing was:
// "not an RSS or Atom feed (the root element is NAME)", NAME as the document
// writes it. Raises PlatformError when the document turns out to have
// changed since it was checked.
Status readCitations(xml::XmlDocument& document, const std::function<void(record::Citation)>& take);

}  // namespace feedbib::reading
