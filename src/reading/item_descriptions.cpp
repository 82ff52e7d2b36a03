#include "item_descriptions.hpp"

namespace feedbib::reading {

ItemDescriptions::ItemDescriptions(const ItemSources& item)
    : values_(item.byRank(Field::abstract)), readings_(values_.size()) {}

const html::ShownText* ItemDescriptions::shown(std::size_t index) {
    Reading& reading = readings_[index];
    if (!reading.done) {
        reading.shown = html::ShownText::read(markup(index));
        reading.done = true;
    }
    return reading.shown ? &*reading.shown : nullptr;
}

}  // namespace feedbib::reading
