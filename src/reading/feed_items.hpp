// What every format's reader shares: the channel's values, taken from the
// channel's elements seen before its first item and fixed from then on (a
// channel element after the first item is not read, so that every item of
// a feed gets the same channel values), and each item read, then turned
// into a citation and given on beside the reading of the next ones
// (item_work.hpp). Internal to citation mode.
#pragma once

#include "citation_output.hpp"
#include "item_citation.hpp"
#include "item_sources.hpp"
#include "item_work.hpp"
#include "xml/xml_document.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace feedbib::reading {

class FeedItems {
public:
    // `channelTable` names the channel's sources: the too for a
    // format whose channel may stand for one issue.
    explicit FeedItems(CitationOutput& output, std::span<const FieldSource> channelTable = channelFieldSources())
        : output_(output), channelTable_(channelTable) {}

    // True until the first item has been read.
    bool readsChannel() const { return !channel_; }
    // An element of the channel; it counts only before the first item.
    void takeChannelElement(const xml::XmlNode& element, std::optional<std::string_view> rssNamespace);
    // Every element of a channel element.
    void takeChannelChildren(const xml::XmlNode& channel, std::optional<std::string_view> rssNamespace);
    // An item, read whole and handed on to be given on. `about` is the RSS
    // 1.0 item's rdf:about, a URL of last resort. Raises what giving an
    // earlier item on raised.
    void takeItem(const xml::XmlNode& item, std::optional<std::string_view> rssNamespace,
                  std::optional<std::string> about = std::nullopt);
    // Waits until every item taken has been given on; call it once the
    // feed is read. Raises what giving any of them on raised.
    void finish() { work_.finish(); }

private:
    CitationOutput& output_;
    std::span<const FieldSource> channelTable_;
    ItemSources channelSources_;
    std::optional<ChannelValues> channel_;
    ItemSources item_;
    // Last, so that it ends, and finishes the items it holds, first.
    ItemWork work_{output_};
};

}  // namespace feedbib::reading
