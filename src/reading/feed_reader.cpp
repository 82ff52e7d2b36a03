/*
 * Chooses the format's reader by the root element's namespace and local name, and lets it send
 * citations to take through one CitationOutput. A root of another kind gives a failure, with no
 * citation taken.
 */
#include "reading/feed_reader.hpp"

#include "atom_reader.hpp"
#include "citation_output.hpp"
#include "feed_namespaces.hpp"
#include "rss1_reader.hpp"
#include "rss2_reader.hpp"

namespace feedbib::reading {

Status readCitations(xml::XmlDocument& document, const std::function<void(record::Citation)>& take) {
    xml::XmlNode root = document.root();
    // A well-formed document has a root element; this is for completeness.
    if (!root) return Status::failure("not an RSS or Atom feed (the document has no root element)");
    CitationOutput output(take);
    if (root.isElementIn("", "rss"))
        readRss2(root, output);
    else if (root.isElementIn(ns::rdf, "RDF"))
        readRss1(root, output);
    else if (root.isElementIn(ns::atom, "feed"))
        readAtom(root, output);
    else
        return Status::failure("not an RSS or Atom feed (the root element is " + root.name() + ")");
    // Comes after the reader, as the output may still hold back a last item without authors.
    output.finish();
    return Status::success();
}

}  // namespace feedbib::reading
