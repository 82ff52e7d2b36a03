// Percent-encoding (RFC 3986) undone, for text that URLs and identifiers
// carry encoded. Relies on uriparser.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::text {

// The text with its percent-encoded groups decoded ("10.1002%2Fx" gives
// "10.1002/x"); a "%" that starts no group stays as it is, and "+" stays a
// plus. The result may hold any byte, NUL included.
std::string percentDecoded(std::string_view text);

}  // namespace feedbib::text
