/*
 * Turns a text into a form in which letter case no longer counts. Pure ASCII is lowered directly;
 * other text is made valid UTF-8 and mapped by utf8proc.
 */
#include "text/case_folding.hpp"

#include "text/text.hpp"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace feedbib::text {

namespace {

struct FreeDeleter {
    void operator()(utf8proc_uint8_t* p) const { std::free(p); }
};

}  // namespace

std::string foldedCase(std::string_view text) {
    // ASCII text is valid UTF-8 and folds letter by letter.
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        std::string folded(text);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    std::string valid = isValidUtf8(text) ? std::string(text) : toValidUtf8(text);
    utf8proc_uint8_t* result = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                      static_cast<utf8proc_ssize_t>(valid.size()), &result,
                                      static_cast<utf8proc_option_t>(UTF8PROC_CASEFOLD));
    // utf8proc_map allocates with malloc, so the buffer is released with free. It is owned before
    // n is tested, which covers both returns; on failure the pointer is null and the valid but
    // unfolded text is given.
    std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(result);
    if (n < 0) return valid;
    return std::string(reinterpret_cast<const char*>(result), static_cast<std::size_t>(n));
}

}  // namespace feedbib::text
