#include "item_descriptions.hpp"

namespace feedbib::reading {

ItemDescriptions::ItemDescriptions(const ItemSources& item) {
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

}  // namespace feedbib::reading
