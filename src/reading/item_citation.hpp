// An item's gathered values turned into a citation: for each field the
// first usable source in the table's order, then the channel's value, a
// citation-style dc:source and a publisher profile in the description.
// Internal to citation mode; relies on the name, date, identifier, source
// and profile readers.
#pragma once

#include "record/citation.hpp"
#include "item_sources.hpp"

#include <string>

namespace feedbib::reading {

// What a channel (a feed) gives the items that have no value of their own,
// and its own title.
struct ChannelValues {
    std::string title;
    std::string journal;
    std::string issn;
    std::string publisher;
};

ChannelValues channelValuesFrom(const ItemSources& channel);

record::Citation citationFrom(const ItemSources& item, const ChannelValues& channel);

}  // namespace feedbib::reading
