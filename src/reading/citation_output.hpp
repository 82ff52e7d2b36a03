// Gives a feed's citations on as they are read, in order, except those of
// items that are no works: the front matter ("Editorial Board",
// "Masthead"), and an item that stands for the journal itself rather than
// an article: one with no author whose title is the channel's own title,
// the journal that title names, or the journal the feed's other items are
// from (some search feeds list the journal first). To tell, it holds back
// at most one such item until the next item shows the journal. When the
// feed's first item is such a one, without a DOI, and the article after
// it names no journal, its title is the journal's name for every item of
// the feed that names none.
//
// A channel title that may be a journal's plain name ("PLOS ONE") is the
// journal of the items that name none when the feed's items are a
// journal's: when the first two such items with a DOI share its prefix.
// Until that is told, the items are held back in order (at most
// `longestWait` of them; past that, or at the feed's end, the title is no
// journal). Memory stays bounded. Internal to citation
// mode.
#pragma once

#include "record/citation.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace feedbib::reading {

class CitationOutput {
public:
    explicit CitationOutput(const std::function<void(record::Citation)>& take) : take_(take) {}

    void setChannelTitle(std::string title) { channelTitle_ = std::move(title); }
    // The journal the channel's title names, if any.
    void setChannelJournal(std::string journal) { channelJournal_ = std::move(journal); }
    // The journal the channel's plain title may name, if any; see above.
    void setPossibleJournal(std::string journal) {
        possibleJournal_ = std::move(journal);
        deciding_ = !possibleJournal_.empty();
    }
    // The citation of the next item.
    void give(record::Citation citation);
    // Gives the citation held back, if any; call it once the feed is read.
    void finish();

private:
    static constexpr std::size_t longestWait = 64;

    // Settles whether the possible journal is the feed's, and gives the
    // citations held back for it.
    void decide(bool journal);
    // The citation of the next item, once the possible journal is settled.
    void accept(record::Citation citation);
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
    std::string possibleJournal_;
    std::string firstPrefix_;  // of the first DOI of an item without a journal
    bool deciding_ = false;
    std::vector<record::Citation> waiting_;
    bool heldIsFirst_ = false;
};

}  // namespace feedbib::reading
