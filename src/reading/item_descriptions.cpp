/*
 * Pairs each abstract source with a reading at the same index, filled on demand; a profile is read
 * from the shown text, so both share one HTML parse.
 */
#include "item_descriptions.hpp"

namespace feedbib::reading {

ItemDescriptions::ItemDescriptions(const ItemSources& item) {
    // These pointers lead into the item's own vectors, so the item must not gain abstract values
    // or be cleared while this object is in use.
    for (const SourceValue* value : item.byRank(Field::abstract)) values_.push_back(value);
    readings_.resize(values_.size());
}

const html::ShownText* ItemDescriptions::shown(std::size_t index) {
    Reading& reading = readings_[index];
    if (!reading.done) {
        reading.shown = html::ShownText::read(markup(index));
        reading.done = true;
    }
    return reading.shown ? &*reading.shown : nullptr;
}

const std::optional<profiles::ProfileReading>& ItemDescriptions::profile(std::size_t index) {
    Reading& reading = readings_[index];
    if (!reading.profileDone) {
        reading.profileDone = true;
        if (profiles::mayHoldProfile(markup(index)))
            if (const html::ShownText* text = shown(index)) reading.profile = profiles::readProfile(markup(index), *text);
    }
    return reading.profile;
}

}  // namespace feedbib::reading
