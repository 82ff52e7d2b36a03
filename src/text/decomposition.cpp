#include "text/decomposition.hpp"

#include <utf8proc.h>

namespace feedbib::text {

Decomposition canonicalDecomposition(char32_t c) {
    // No canonical decomposition is longer than four code points; the buffer
    // leaves room to spare.
    utf8proc_int32_t buffer[16];
    int lastBoundClass = 0;
    utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), buffer, 16,
                                                 UTF8PROC_DECOMPOSE, &lastBoundClass);
    if (n <= 0 || n > 16) return {c, {}};
    Decomposition result{static_cast<char32_t>(buffer[0]), {}};
    for (utf8proc_ssize_t i = 1; i < n; ++i) result.marks.push_back(static_cast<char32_t>(buffer[i]));
    return result;
}

bool isCombiningMark(char32_t c) {
    if (c < 0x300) return false;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_MN;
}

bool isCapitalLetter(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LT;
}

}  // namespace feedbib::text
