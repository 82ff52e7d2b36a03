/*
 * Turns a value into plain text in two steps: the fitting for Unicode, then a pass that repairs
 * the UTF-8 and deals with control characters. Read-only checks come before both steps, so a value
 * that needs no change is copied as it stands. The fitting runs first, so the second pass also
 * covers what the fitting produced.
 */
#include "plain_text.hpp"

#include "latin_text.hpp"

#include "text/byte_words.hpp"
#include "text/text.hpp"

#include <cstdint>


namespace feedbib::writers {

namespace {

void appendPlain(std::string& out, std::string_view value) {
    // Most values are ASCII without control characters, or UTF-8 without
    // them: copied as they are.
    if (isPrintableAscii(value) || isPlainAsItIs(value)) {
        out += value;
        return;
    }
    // Repairing first lets decodeAt read whole characters, so the index moves from one character's
    // first byte to the next.
    const std::string valid = text::toValidUtf8(value);
    for (std::size_t i = 0; i < valid.size();) {
        auto byte = static_cast<unsigned char>(valid[i]);
        if (byte < 0x80) {
            if (byte == '\t' || byte == '\n' || byte == '\r')
                out += ' ';
            else if (byte >= 0x20 && byte != 0x7F)
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        text::CodePoint cp = text::decodeAt(valid, i);
        // ASCII was handled above, so what lies below U+00A0 here is a C1 control.
        if (cp.value >= 0xA0) out.append(valid, i, cp.length);
        i += cp.length;
    }
}

}  // namespace

bool isPlainAsItIs(std::string_view value) {
    if (!text::isValidUtf8(value)) return false;
    // Bytes can be tested without decoding: in valid UTF-8, 0xC2 occurs only as a lead byte.
    for (std::size_t i = 0; i < value.size(); ++i) {
        auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (byte == 0xC2 && i + 1 < value.size() && static_cast<unsigned char>(value[i + 1]) < 0xA0) return false;
    }
    return true;
}

bool isPrintableAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + text::wordSize <= text.size(); i += text::wordSize) {
        const std::uint64_t word = text::wordAt(text.data() + i);
        if ((text::nonAsciiBytes(word) | text::asciiBytesBelow(word, 0x20) | text::bytesEqual(word, 0x7F)) != 0)
            return false;
    }
    // The index carries on where the words stopped: 20 bytes are two words, then four single
    // bytes.
    for (; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

std::string plainText(std::string_view value) {
    // Most values are printable ASCII, which nothing changes.
    if (isPrintableAscii(value)) return std::string(value);
    std::string out;
    if (fitsUnicode(value))
        appendPlain(out, value);
    else
        appendPlain(out, fitForUnicode(value));
    return out;
}

std::string plainText(const text::StyledText& text) {
    std::string out;
    bool printable = true;
    for (const text::StyledRun& run : text) printable = printable && isPrintableAscii(run.text);
    if (printable) {
        for (const text::StyledRun& run : text) out += run.text;
        return out;
    }
    if (fitsUnicode(text)) {
        for (const text::StyledRun& run : text) appendPlain(out, run.text);
        return out;
    }
    // Fitting can split a superscript form into a run of its own, so the loop takes the fitted
    // runs.
    for (const text::StyledRun& run : fitForUnicode(text)) appendPlain(out, run.text);
    return out;
}

std::string plainRunText(std::string_view text) {
    std::string out;
    appendPlain(out, text);
    return out;
}

}  // namespace feedbib::writers
