// What the records of a document must look like, read from a second
// opening of the document itself: the field names of every item of the
// first channel, in order. Relies on the XML document of the platform
// layer.
#pragma once

#include "record_checks.hpp"

#include "base/result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace feedbib::fuzz {

// The field names, `link` already written as `url`, of every item element
// among the first selected item and its siblings, none when the item path
// selects nothing. On failure, why the document cannot be opened. Names
// are read without reading any text.
Result<std::vector<FieldNames>> itemFieldNames(std::string_view bytes);

}  // namespace feedbib::fuzz
