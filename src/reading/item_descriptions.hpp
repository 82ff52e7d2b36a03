// An item's descriptions (its abstract sources: content:encoded, Atom
// content, description...), best rank first, each read as HTML at most
// once, when a reading first asks for it: the publisher profile, the
// citation line and the abstract all read the same shown text, and the
// profile is read once too. Internal to citation mode; relies on the item's
// gathered values, the HTML reader and the publisher profiles.
#pragma once

#include "html/shown_text.hpp"
#include "item_sources.hpp"
#include "profiles/publisher_profiles.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace feedbib::reading {

class ItemDescriptions {
public:
    explicit ItemDescriptions(const ItemSources& item);

    std::size_t size() const { return values_.size(); }

    // The markup of the description, as the feed gives it.
    std::string_view markup(std::size_t index) const { return values_[index]->value; }

    // What the description shows, read on the first call; null when its
    // markup cannot be read.
    const html::ShownText* shown(std::size_t index);

    // What a publisher profile reads in the description, read on the first
    // call; nothing when it has no profile's shape. Its markup is read only
    // when it holds what some profile's shape needs.
    const std::optional<profiles::ProfileReading>& profile(std::size_t index);

private:
    struct Reading {
        bool done = false;
        std::optional<html::ShownText> shown;
        bool profileDone = false;
        std::optional<profiles::ProfileReading> profile;
    };

    std::vector<const SourceValue*> values_;
    std::vector<Reading> readings_;
};

}  // namespace feedbib::reading
