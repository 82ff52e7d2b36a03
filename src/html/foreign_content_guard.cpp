#include "foreign_content_guard.hpp"

#include "isolated_call.hpp"
#include "text/ascii.hpp"

#include <algorithm>

namespace feedbib::html {
namespace {

// Whether the markup opens MathML or SVG content, and whether it opens one
// of the elements that take the tree builder into the insertion modes of
// tables and of select elements, where gumbo fails on some foreign
// content; a fragment read in a <div> reaches those modes only through
// them.
struct RiskyContent {
    bool foreign = false;
    bool tableModes = false;
};

RiskyContent riskyContent(std::string_view html) {
    RiskyContent found;
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        std::string_view tag = html.substr(at + 1, 8);
        if (text::equalsIgnoringAsciiCase(tag.substr(0, 4), "math") || text::equalsIgnoringAsciiCase(tag.substr(0, 3), "svg"))
            found.foreign = true;
        else if (text::equalsIgnoringAsciiCase(tag.substr(0, 5), "table") ||
                 text::equalsIgnoringAsciiCase(tag.substr(0, 8), "template") ||
                 text::equalsIgnoringAsciiCase(tag.substr(0, 6), "select"))
            found.tableModes = true;
        if (found.foreign && found.tableModes) break;
    }
    return found;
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
        std::size_t length = text::equalsIgnoringAsciiCase(name.substr(0, 4), "math")  ? 4
                             : text::equalsIgnoringAsciiCase(name.substr(0, 3), "svg") ? 3
                                                                                 : 0;
        out += slash ? "</" : "<";
        if (length > 0) out += "span";
        at = open + 1 + slash + length;
    }
    out.append(html.substr(std::min(at, html.size())));
    return out;
}

}  // namespace

bool ForeignContentGuard::needsChild(std::string_view html) {
    RiskyContent risky = riskyContent(html);
    return risky.foreign && risky.tableModes;
}

std::optional<std::string> ForeignContentGuard::readInChild(std::string_view html) {
    std::lock_guard<std::mutex> lock(workerMutex_);
    if (auto text = worker_.call(html)) return text;
    return worker_.call(withoutForeignContent(html));
}

std::optional<std::string> ForeignContentGuard::read(std::string_view html) {
    if (!needsChild(html)) return read_(html);
    return readInChild(html);
}

}  // namespace feedbib::html
