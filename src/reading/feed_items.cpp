/*
 * Gathers channel elements until the first item, then fixes the channel's values and hands each
 * item to work_ with them. The output learns the channel's title and journals before the first
 * item is handed on, because its choices depend on them.
 */
#include "feed_items.hpp"

#include "feed_text.hpp"

namespace feedbib::reading {

namespace {

// The rank of rdf:about among the URL's sources: after every element.
constexpr int aboutRank = 100;

}  // namespace

void FeedItems::takeChannelElement(const xml::XmlNode& element, std::optional<std::string_view> rssNamespace) {
    if (readsChannel()) channelSources_.take(element, channelTable_, rssNamespace);
}

void FeedItems::takeChannelChildren(const xml::XmlNode& channel, std::optional<std::string_view> rssNamespace) {
    if (readsChannel()) channelSources_.takeChildren(channel, channelTable_, rssNamespace);
}

void FeedItems::takeItem(const xml::XmlNode& item, std::optional<std::string_view> rssNamespace,
                         std::optional<std::string> about) {
    if (!channel_) {
        channel_ = channelValuesFrom(channelSources_);
        channelSources_.clear();
        output_.setChannelTitle(channel_->title);
        output_.setChannelJournal(channel_->titleJournal);
        output_.setPossibleJournal(channel_->possibleJournal);
    }
    // item_ is reused, so the previous item's values must go first.
    item_.clear();
    item_.takeChildren(item, itemFieldSources(), rssNamespace);
    if (about) {
        // The table's url ranks end at 2, so 100 comes last; as a permalink, rdf:about ranks with
        // the best.
        item_.add(Field::url, aboutRank, Reading::text, collapseWhiteSpace(*about));
        item_.add(Field::permalink, 0, Reading::text, collapseWhiteSpace(*about));
    }
    work_.take(item_, *channel_);
}

}  // namespace feedbib::reading
