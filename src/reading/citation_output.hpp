// Gives a feed's citations on as they are read, in order, except an item
// that stands for the journal itself rather than an article: one with no
// author whose title is the channel's own title or the journal the feed's
// other items are from (some search feeds list the journal first). To tell,
// it holds back at most one such item until the next item shows the journal;
// memory stays bounded. Internal to citation mode.
#pragma once

#include "record/citation.hpp"

#include <functional>
#include <optional>
#include <string>

namespace feedbib::reading {

class CitationOutput {
public:
    explicit CitationOutput(const std::function<void(record::Citation)>& take) : take_(take) {}

    void setChannelTitle(std::string title) { channelTitle_ = std::move(title); }
    // The citation of the next item.
    void give(record::Citation citation);
    // Gives the citation held back, if any; call it once the feed is read.
    void finish();

private:
    void pass(record::Citation citation);

    const std::function<void(record::Citation)>& take_;
    std::string channelTitle_;
    std::string lastJournal_;  // of the latest citation given
    std::optional<record::Citation> held_;
};

}  // namespace feedbib::reading
