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

// The one issue an RSS 1.0 channel may stand for, from its own PRISM
// elements: what it gives the items of the issue that name none.
struct ChannelIssue {
    std::string volume;
    std::string number;
    int year = 0;  // of the cover date; 0: none
    int month = 0;
    int day = 0;
    std::string firstPage;  // the issue's pages, when the channel gives them
    std::string lastPage;
};

// What a channel (a feed) gives the items that have no value of their own,
// and its own title.
struct ChannelValues {
    std::string title;
    std::string journal;
    std::string titleJournal;  // the journal the title names, decorations gone
    // A plain title that may be the journal's, when the channel alone does
    // not tell (CitationOutput settles it from the items' DOIs).
    std::string possibleJournal;
    std::string issn;
    std::string publisher;
    ChannelIssue issue;
};

ChannelValues channelValuesFrom(const ItemSources& channel);

record::Citation citationFrom(const ItemSources& item, const ChannelValues& channel);

}  // namespace feedbib::reading
