// The values an item's (or a channel's) elements give, gathered field by
// field as the field table says, before any rule picks among them. An item
// is read once, forward; its values are kept only until it is turned into
// a citation. Internal to citation mode; relies on the XML cursor.
#pragma once

#include "field_table.hpp"
#include "xml/xml_document.hpp"

#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::reading {

// One element's value as a source of one field. Text readings are
// cleaned; markup readings are kept as written, to be read as HTML. The
// value is held by the ItemSources it came from, until that is cleared.
struct SourceValue {
    int rank = 0;
    Reading reading = Reading::text;
    std::string_view value;
};

// One field's values, best rank first, document order within a rank: a
// view of the values, walked without copying them.
class RankedValues {
public:
    // The first value of the lowest rank above `rank` (of any rank when
    // `above` is false), or the end.
    static std::size_t firstOfNextRank(const std::vector<SourceValue>& values, bool above, int rank) {
        std::size_t best = values.size();
        for (std::size_t i = 0; i < values.size(); ++i)
            if ((!above || values[i].rank > rank) && (best == values.size() || values[i].rank < values[best].rank))
                best = i;
        return best;
    }

    class iterator {
    public:
        using value_type = const SourceValue*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const std::vector<SourceValue>* values, std::size_t at) : values_(values), at_(at) {}
        const SourceValue* operator*() const { return &(*values_)[at_]; }
        iterator& operator++() {
            const std::vector<SourceValue>& values = *values_;
            int rank = values[at_].rank;
            for (std::size_t i = at_ + 1; i < values.size(); ++i)
                if (values[i].rank == rank) {
                    at_ = i;
                    return *this;
                }
            at_ = firstOfNextRank(values, true, rank);
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        const std::vector<SourceValue>* values_ = nullptr;
        std::size_t at_ = 0;
    };

    explicit RankedValues(const std::vector<SourceValue>& values) : values_(&values) {}
    iterator begin() const { return iterator(values_, firstOfNextRank(*values_, false, 0)); }
    iterator end() const { return iterator(values_, values_->size()); }

private:
    const std::vector<SourceValue>* values_;
};

class ItemSources {
public:
    // Reads one child element of an item or a channel into the fields the
    // table names it a source of; an element the table does not name is
    // left unread. `rssNamespace` is the item's own namespace (empty for
    // none), nothing in an Atom feed.
    void take(const xml::XmlNode& element, std::span<const FieldSource> table,
              std::optional<std::string_view> rssNamespace);
    // Reads every child element of an item or a channel.
    void takeChildren(const xml::XmlNode& parent, std::span<const FieldSource> table,
                      std::optional<std::string_view> rssNamespace);
    void add(Field field, int rank, Reading reading, std::string value);

    // The field's values in document order.
    const std::vector<SourceValue>& values(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    // The field's values, best rank first, document order within a rank.
    RankedValues byRank(Field field) const { return RankedValues(values(field)); }

    void clear();

    // Trades values with the other sources, without moving a text: the
    // values of each stay valid in the other.
    void swap(ItemSources& other) noexcept {
        values_.swap(other.values_);
        texts_.swap(other.texts_);
    }
    friend void swap(ItemSources& a, ItemSources& b) noexcept { a.swap(b); }

private:
    // Keeps the text for the values to view until the next clear().
    std::string_view kept(std::string text);
    // Adds a value that lies in what kept() holds; a blank one is none.
    void addKept(Field field, int rank, Reading reading, std::string_view value) {
        if (!isBlankValue(value)) values_[static_cast<std::size_t>(field)].push_back(SourceValue{rank, reading, value});
    }
    // True when the value holds nothing but blanks and line breaks, as a
    // value that is none does.
    static bool isBlankValue(std::string_view value) {
        for (char c : value)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
        return true;
    }

    std::array<std::vector<SourceValue>, fieldCount> values_;
    // The texts the values view: one for an element that is a source of
    // several fields alike, a cleaned one beside it when it needs cleaning.
    // A deque, so that a text stays where it is while others are added and
    // when the sources are moved.
    std::deque<std::string> texts_;
};

}  // namespace feedbib::reading
