/*
 * Walks the root's children once, in document order, and feeds channel and item siblings to one
 * FeedItems, each with the RSS namespace it was found in.
 */
#include "rss1_reader.hpp"

#include "feed_items.hpp"
#include "feed_namespaces.hpp"

#include <string>

namespace feedbib::reading {

void readRss1(const xml::XmlNode& rdf, CitationOutput& output) {
    FeedItems items(output, issueChannelFieldSources());
    for (xml::XmlNode child = rdf.firstChild(); child; child = child.nextSibling()) {
        std::string_view uri = child.namespaceUri();
        if (uri != ns::rss10 && uri != ns::rss090) continue;
        // Held as a copy: the cursor's view goes when it moves.
        std::string rssNamespace(uri);
        if (child.localName() == "channel") {
            items.takeChannelChildren(child, rssNamespace);
        } else if (child.localName() == "item") {
            // Taken before the item's children are read, since that moves the cursor past the
            // start tag and its attributes.
            std::optional<std::string> about = child.attribute(ns::rdf, "about");
            items.takeItem(child, rssNamespace, std::move(about));
        }
    }
    items.finish();
}

}  // namespace feedbib::reading
