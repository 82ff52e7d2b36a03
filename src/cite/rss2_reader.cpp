/*
 * Walks the first channel that is in no namespace and hands its children, in document order, to a
 * single FeedItems, which tells items from the channel's other elements. Without such a channel
 * nothing is handed on.
 */
#include "rss2_reader.hpp"

#include "feed_items.hpp"

namespace feedbib::cite {

void readRss2(const platform::XmlNode& rss, CitationOutput& output) {
    constexpr std::string_view noNamespace;
    platform::XmlNode channel = rss.firstChild();
    while (channel && !channel.isElementIn(noNamespace, "channel")) channel = channel.nextSibling();
    if (!channel) return;
    FeedItems items(output);
    for (platform::XmlNode child = channel.firstChild(); child; child = child.nextSibling()) {
        if (child.isElementIn(noNamespace, "item"))
            items.takeItem(child, noNamespace);
        else
            items.takeChannelElement(child, noNamespace);
    }
}

}  // namespace feedbib::cite
