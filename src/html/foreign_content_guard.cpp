#include "foreign_content_guard.hpp"

#include "isolated_call.hpp"
#include "text/ascii.hpp"

#include <algorithm>

namespace feedbib::platform {
namespace {

// Whether the markup opens MathML or SVG content. gumbo fails assertions,
// and so aborts the process, on some such content inside tables.
bool holdsForeignContent(std::string_view html) {
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        std::string_view tag = html.substr(at + 1, 4);
        if (equalsIgnoringAsciiCase(tag, "math") || equalsIgnoringAsciiCase(tag.substr(0, 3), "svg")) return true;
    }
    return false;
}

// The markup with MathML and SVG elements read as plain HTML spans, and
// CDATA sections, which only foreign content knows, as their text: what
// gumbo is given when it cannot read the markup as it stands.
std::string withoutForeignContent(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::size_t at = 0;
    while (at < html.size()) {
        std::size_t open = html.find('<', at);
        if (open == std::string_view::npos) break;
        out.append(html.substr(at, open - at));
        std::string_view rest = html.substr(open);
        std::size_t slash = rest.size() > 1 && rest[1] == '/' ? 1 : 0;
        std::string_view name = rest.substr(1 + slash);
        if (rest.substr(0, 9) == "<![CDATA[") {
            std::size_t end = rest.find("]]>", 9);
            std::string_view text = rest.substr(9, end == std::string_view::npos ? std::string_view::npos : end - 9);
            for (char c : text)
                out += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
            at = end == std::string_view::npos ? html.size() : open + end + 3;
            continue;
        }
        std::size_t length = equalsIgnoringAsciiCase(name.substr(0, 4), "math")  ? 4
                             : equalsIgnoringAsciiCase(name.substr(0, 3), "svg") ? 3
                                                                                 : 0;
        out += slash ? "</" : "<";
        if (length > 0) out += "span";
        at = open + 1 + slash + length;
    }
    out.append(html.substr(std::min(at, html.size())));
    return out;
}

}  // namespace

std::optional<std::string> readGuardedFromForeignContent(std::string_view html, const MarkupReading& read) {
    if (!holdsForeignContent(html)) return read(html);
    if (auto text = runIsolated([&] { return read(html); })) return text;
    return runIsolated([&read, plain = withoutForeignContent(html)] { return read(plain); });
}

}  // namespace feedbib::platform
