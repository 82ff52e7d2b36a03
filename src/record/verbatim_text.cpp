#include "record/verbatim_text.hpp"

#include "text/text.hpp"

namespace feedbib::record {

std::string verbatimText(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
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
    return out;
}

}  // namespace feedbib::record
