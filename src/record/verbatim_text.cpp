#include "record/verbatim_text.hpp"

#include "text/byte_words.hpp"
#include "text/text.hpp"

#include <cstdint>

namespace feedbib::record {

namespace {

// True for a byte that stands in a verbatim value as it is: printable
// ASCII other than a blank or a brace.
bool isKeptByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F && c != '{' && c != '}';
}

// True when eight bytes hold one that does not stand as it is: beyond
// ASCII, under 0x21, DEL or a brace.
bool holdsOtherByte(std::uint64_t word) {
    return (text::nonAsciiBytes(word) | text::asciiBytesBelow(word, 0x21) | text::bytesEqual(word, '{') |
            text::bytesEqual(word, '}') | text::bytesEqual(word, 0x7F)) != 0;
}

// How many bytes the value starts with that stand as they are, found
// eight at a time while it can.
std::size_t keptPrefix(std::string_view value) {
    std::size_t kept = 0;
    for (; value.size() - kept >= text::wordSize; kept += text::wordSize)
        if (holdsOtherByte(text::wordAt(value.data() + kept))) break;
    while (kept < value.size() && isKeptByte(value[kept])) ++kept;
    return kept;
}

// Appends the value from `pos` on, with blanks and control characters
// left out and braces percent-encoded.
void appendVerbatim(std::string& out, std::string_view value, std::size_t pos) {
    for (std::size_t i = pos; i < value.size();) {
        auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x80) {
            if (byte == '{')
                out += "%7B";
            else if (byte == '}')
                out += "%7D";
            else if (byte > 0x20 && byte != 0x7F)
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        text::CodePoint cp = text::decodeAt(value, i);
        i += cp.length;
        if (text::isBlank(cp.value) || (cp.value >= 0x80 && cp.value < 0xA0)) continue;
        text::appendUtf8(out, cp.value);
    }
}

}  // namespace

std::string verbatimText(std::string_view value) {
    const std::size_t kept = keptPrefix(value);
    std::string out(value.substr(0, kept));
    if (kept < value.size()) appendVerbatim(out, value, kept);
    return out;
}

std::string_view verbatimText(std::string_view value, std::string& buffer) {
    const std::size_t kept = keptPrefix(value);
    if (kept == value.size()) return value;
    buffer.assign(value.substr(0, kept));
    appendVerbatim(buffer, value, kept);
    return buffer;
}

}  // namespace feedbib::record
