/*
 * Settles whether bytes are UTF-8 or Latin-1: a NUL is refused first, valid UTF-8 comes back as a
 * view of the caller's bytes, and the rest is scanned, then converted.
 */
#include "file_encoding.hpp"

#include "text_lines.hpp"

#include "text/text.hpp"

#include <cstdio>

namespace feedbib::bibtex {

Result<FileText> fileTextOf(std::string_view bytes, std::string_view shownName) {
    if (std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
        return Failure{located(shownName, lineAt(bytes, nul), "a NUL byte, which BibTeX text cannot hold")};
    FileText file;
    if (text::isValidUtf8(bytes)) {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
        file.utf8 = bytes;
        return file;
    }
    // The bytes that stand in no UTF-8 sequence say what the text is.
    std::size_t first = std::string_view::npos;
    for (std::size_t i = 0; i < bytes.size();) {
        if (std::size_t length = text::utf8SequenceLength(bytes, i); length > 0) {
            i += length;
            continue;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Only bytes outside a valid sequence get here: 0x89 within C3 89 was stepped over, a
        // stray 0x89 is refused.
        if (byte <= 0x9F) {
            char shown[64];
            std::snprintf(shown, sizeof shown, "neither UTF-8 nor Latin-1 (byte 0x%02X); save it as UTF-8", byte);
            return Failure{located(shownName, lineAt(bytes, i), shown)};
        }
        if (first == std::string_view::npos) first = i;
        ++i;
    }
    // `utf8` stays empty on this path, so callers must check `latin1` and take `converted`.
    file.latin1 = true;
    file.firstNonUtf8 = lineAt(bytes, first == std::string_view::npos ? 0 : first);
    // Characters from 0xA0 up take two bytes: 800 bytes reserve 900, enough for 100 of them.
    file.converted.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) text::appendUtf8(file.converted, static_cast<unsigned char>(c));
    return file;
}

}  // namespace feedbib::bibtex
