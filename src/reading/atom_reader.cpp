#include "atom_reader.hpp"

#include "feed_items.hpp"
#include "feed_namespaces.hpp"

namespace feedbib::reading {

void readAtom(const xml::XmlNode& feed, CitationOutput& output) {
    FeedItems items(output);
    // No element of an Atom entry is an RSS element.
    constexpr std::optional<std::string_view> noRss;
    for (xml::XmlNode child = feed.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementIn(ns::atom, "entry"))
            items.takeItem(child, noRss);
        else
            items.takeChannelElement(child, noRss);
    }
    items.finish();
}

}  // namespace feedbib::reading
