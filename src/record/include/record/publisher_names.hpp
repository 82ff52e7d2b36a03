// Publishers that a feed names by a code of its platform instead of by
// name ("tandf" for Taylor & Francis): the codes, and the names they stand
// for. Relies on the ASCII letter case of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

// The name the publisher value stands for: a known code, in any letter
// case, gives the publisher's name; any other value is given back as it
// is.
std::string publisherName(std::string_view value);

}  // namespace feedbib::record
