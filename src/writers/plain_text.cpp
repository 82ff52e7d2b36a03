#include "plain_text.hpp"

#include "latin_text.hpp"

#include "text/text.hpp"


namespace feedbib::writers {

namespace {

void appendPlain(std::string& out, std::string_view value) {
    // Most values are ASCII without control characters: copied as they are.
    bool plain = true;
    for (char c : value) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += value;
        return;
    }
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
        if (cp.value >= 0xA0) out.append(valid, i, cp.length);
        i += cp.length;
    }
}

}  // namespace

std::string plainText(std::string_view value) {
    std::string out;
    appendPlain(out, fitForUnicode(value));
    return out;
}

std::string plainText(const html::StyledText& text) {
    std::string out;
    for (const html::StyledRun& run : fitForUnicode(text)) appendPlain(out, run.text);
    return out;
}

std::string plainRunText(std::string_view text) {
    std::string out;
    appendPlain(out, text);
    return out;
}

}  // namespace feedbib::writers
