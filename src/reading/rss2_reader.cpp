/*
 * Finds the first channel in no namespace and passes on its children in document order, the items
 * apart from the channel's own elements.
 */
#include "rss2_reader.hpp"

#include "feed_items.hpp"

namespace feedbib::reading {

void readRss2(const xml::XmlNode& rss, CitationOutput& output) {
    constexpr std::string_view noNamespace;
    xml::XmlNode channel = rss.firstChild();
    while (channel && !channel.isElementIn(noNamespace, "channel")) channel = channel.nextSibling();
    // Without a channel, the output is left untouched: no FeedItems is made or finished.
    if (!channel) return;
    FeedItems items(output);
    for (xml::XmlNode child = channel.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementIn(noNamespace, "item"))
            items.takeItem(child, noNamespace);
        else
            items.takeChannelElement(child, noNamespace);
    }
    items.finish();
}

}  // namespace feedbib::reading
