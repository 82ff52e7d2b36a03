// The feeds of an OPML subscription list, as feed readers export them:
// the xmlUrl of every outline element, in folders (nested outlines) too,
// in document order, and the rule that a list's feeds are on the web
// (http or https), so that a subscription list from elsewhere cannot make
// a run read local files. The document is read as every document is (see
// xml/xml_document.hpp): no external entity or DTD is loaded and nothing
// is fetched. Relies on the XML document of this folder.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::xml {

struct OpmlOutline {
    std::string xmlUrl;  // as the document has it, entities resolved
    long line = 0;       // where its outline element stands
};

// On success, the outlines that have an xmlUrl attribute (an empty one
// included), in document order; an opml document without any gives none.
// On failure, why the bytes are no OPML document: "line L, column C:
// what the parser says" for one that is not well-formed, "line L: the root
// element is rss, not opml" for another kind of document. `name` stands
// for the document in the parser's messages.
Result<std::vector<OpmlOutline>> readOpmlOutlines(io::ByteSource source, const std::string& name);

// Whether an outline's xmlUrl names a feed on the web: an absolute http or
// https URL (its scheme in any letter case). A file, a file: URL or any
// other scheme is not one.
bool isWebFeedUrl(std::string_view xmlUrl);

}  // namespace feedbib::xml
