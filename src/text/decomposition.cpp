/*
 * Answers questions about single code points from utf8proc's tables and puts texts in composed
 * form. The tests of kind settle low code points by comparison where they can and look up the
 * category of the rest. The two functions that map text copy utf8proc's allocated buffer into a
 * string and free it.
 */
#include "text/decomposition.hpp"

#include "text/text.hpp"

#include <cstdlib>
#include <memory>
#include <utf8proc.h>

namespace feedbib::text {

Decomposition canonicalDecomposition(char32_t c) {
    // No canonical decomposition is longer than four code points; the buffer
    // leaves room to spare.
    utf8proc_int32_t buffer[16];
    int lastBoundClass = 0;
    utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(c), buffer, 16,
                                                 UTF8PROC_DECOMPOSE, &lastBoundClass);
    // A negative n is an error, and one above 16 is the room needed, with the buffer not to be
    // relied on. Either way the character stands as its own base.
    if (n <= 0 || n > 16) return {c, {}};
    Decomposition result{static_cast<char32_t>(buffer[0]), {}};
    for (utf8proc_ssize_t i = 1; i < n; ++i) result.marks.push_back(static_cast<char32_t>(buffer[i]));
    return result;
}

bool isCombiningMark(char32_t c) {
    // U+0300 is the first code point of category Mn, so lower ones need no lookup.
    if (c < 0x300) return false;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_MN;
}

bool isLetter(char32_t c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
            return true;
        default:
            return false;
    }
}

namespace {

// True when the text is valid UTF-8 whose every code point comes before
// U+0300, the first that may compose with what stands before it: such text
// is its own canonical composition.
bool composedAsItStands(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = utf8SequenceLength(text, i);
        // The length is tested first, so that an invalid byte ends the scan. "é" as U+00E9 passes
        // and takes two bytes; 'e' followed by U+0301 stops at the mark.
        if (length == 0 || decodeAt(text, i).value >= 0x300) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string canonicallyComposed(std::string_view text) {
    if (composedAsItStands(text)) return std::string(text);
    std::string valid = toValidUtf8(text);
    utf8proc_uint8_t* composed = nullptr;
    // These two options together ask for NFC. The size is passed and UTF8PROC_NULLTERM is not, so
    // a zero byte within the text does not end it.
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                      static_cast<utf8proc_ssize_t>(valid.size()), &composed,
                                      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // Returning before the buffer is owned leaks nothing, as utf8proc_map leaves the pointer null
    // on failure.
    if (n < 0) return valid;
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(composed, &std::free);
    return std::string(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(n));
}

CompatibilityForm compatibilityForm(char32_t c) {
    const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
    // Zero means no decomposition or a canonical one: "é" leaves here, while "⁵", whose type is
    // superscript, goes on.
    if (property->decomp_type == 0) return {};
    std::string utf8;
    appendUtf8(utf8, c);
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                                      static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
                                      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT));
    if (n < 0) return {};
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    CompatibilityForm form;
    form.text.assign(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n));
    // A character that maps to itself has no other form to offer, so the result keeps kind none
    // and an empty text.
    if (form.text == utf8) return {};
    form.kind = property->decomp_type == UTF8PROC_DECOMP_TYPE_SUPER ? CompatibilityKind::superscript
                : property->decomp_type == UTF8PROC_DECOMP_TYPE_SUB ? CompatibilityKind::subscript
                                                                    : CompatibilityKind::other;
    return form;
}

bool isFormatCharacter(char32_t c) {
    // U+00AD, the soft hyphen, is the first code point of category Cf.
    if (c < 0xAD) return false;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_CF;
}

bool isCapitalLetter(char32_t c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z';
    utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    // Title case covers single characters such as "ǅ", a capital joined to a small letter.
    return category == UTF8PROC_CATEGORY_LU || category == UTF8PROC_CATEGORY_LT;
}

}  // namespace feedbib::text
