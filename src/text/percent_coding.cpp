/*
 * Decodes percent escapes inside its own copy, then cuts it where the decoder stopped; plus signs
 * stay plus.
 */
#include "text/percent_coding.hpp"

#include <uriparser/Uri.h>

namespace feedbib::text {

std::string percentDecoded(std::string_view text) {
    std::string decoded(text);
    const char* end = uriUnescapeInPlaceExA(decoded.data(), URI_FALSE, URI_BR_DONT_TOUCH);
    decoded.resize(static_cast<std::size_t>(end - decoded.data()));
    return decoded;
}

}  // namespace feedbib::text
