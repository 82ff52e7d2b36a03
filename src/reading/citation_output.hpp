// Gives a feed's citations on as they are read, in order, except those of
// items that are no works: the front matter ("Editorial Board",
// "Masthead"), and an item that stands for the journal itself rather than
// an article: one with no author whose title is the channel's own title,
// the journal that title names, or the journal the feed's other items are
// from (some search feeds list the journal first). To tell, it holds back
// at most one such item until the next item shows the journal. When the
// feed's first item is such a one, without a DOI, and the article after
// it names no journal, its title is the journal's name for every item of
// the feed that names none. Memory stays bounded. Internal to citation
// mode.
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
    // The journal the channel's title names, if any.
    void setChannelJournal(std::string journal) { channelJournal_ = std::move(journal); }
    // The citation of the next item.
    void give(record::Citation citation);
    // Gives the citation held back, if any; call it once the feed is read.
    void finish();

private:
    void pass(record::Citation&& citation);
    // Settles the item held back in view of the next one.
    void settleHeld(record::Citation& next);

    const std::function<void(record::Citation)>& take_;
    std::string channelTitle_;
    std::string channelJournal_;
    std::string namedJournal_;  // named by the feed's first item
    std::string lastJournal_;   // of the latest citation given
    bool firstSeen_ = false;    // an item other than front matter came
    std::optional<record::Citation> held_;
    bool heldIsFirst_ = false;
};

}  // namespace feedbib::reading
