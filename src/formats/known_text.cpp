/*
 * Recognises a text's format by its frame and hands the text to that format's own functions, with
 * white space alone handled here as belonging to no format.
 */
#include "formats/known_text.hpp"

#include "formats/format_table.hpp"
#include "syntax_text.hpp"

#include "io/whole_file.hpp"

namespace feedbib::formats {

const Format* formatShownBy(std::string_view text) {
    text = withoutByteOrderMark(text);
    if (isWhiteSpaceOnly(text)) return nullptr;
    // Frames are tried over the whole table before any format without a test, since such a format
    // takes any text and would otherwise hide later rows.
    for (const Format* format : formatTable())
        if (format->shows && format->shows(text)) return format;
    for (const Format* format : formatTable())
        if (!format->shows) return format;
    return nullptr;
}

Result<FileContent> parseKnownText(std::string_view text, std::string_view shownName, const Format* asked) {
    const Format* shown = formatShownBy(text);
    if (!shown) return FileContent{};
    // With nothing asked, the shown format stands in, so a tie between TeX formats falls to
    // BibTeX.
    return shown->read(text, shownName, asked ? *asked : *shown);
}

Result<FileContent> readKnownFile(const std::string& path, std::uint64_t maxSize, const Format* asked) {
    Result<std::string> text = io::readWholeFile(path, maxSize);
    if (!text) return text.failure();
    return parseKnownText(*text, path, asked);
}

known::AppendPoint appendPoint(std::string_view text, const Format& format) {
    if (!formatShownBy(text)) {
        known::AppendPoint point;
        // The size counts a byte order mark too: a mark and one newline give offset 4.
        point.offset = text.size();
        point.newOutput = true;
        return point;
    }
    return format.appendPoint(text);
}

}  // namespace feedbib::formats
