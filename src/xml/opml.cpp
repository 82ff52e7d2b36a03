/*
 * Walks a checked OPML document once, depth first, and gathers feed URLs with their lines. The
 * reading does not apply the web URL test, so a caller has to run it on the results.
 */
#include "xml/opml.hpp"

#include "xml/xml_document.hpp"

namespace feedbib::xml {

namespace {

// Every outline with an xmlUrl among the node's children and theirs. The
// parser's nesting limit bounds the depth.
void collectOutlines(const XmlNode& parent, std::vector<OpmlOutline>& outlines) {
    for (XmlNode child = parent.firstChild(); child; child = child.nextSibling()) {
        if (!child.isElement()) continue;
        if (child.isElementNamed("outline")) {
            // Nodes share one forward cursor: line and attribute are taken before the recursion
            // below moves it into the children.
            const long line = child.line();
            if (std::optional<std::string> url = child.attribute("", "xmlUrl"))
                outlines.push_back(OpmlOutline{std::move(*url), line});
        }
        // Elements of other names are entered too, or the outlines inside body would be missed.
        collectOutlines(child, outlines);
    }
}

}  // namespace

Result<std::vector<OpmlOutline>> readOpmlOutlines(io::ByteSource source, const std::string& name) {
    Result<std::unique_ptr<XmlDocument>> document = XmlDocument::open(std::move(source), name);
    if (!document) return document.failure();
    XmlNode root = (*document)->root();
    if (!root.isElementNamed("opml")) {
        std::string rootName = root ? root.name() : std::string();
        return Failure{"line " + std::to_string(root.line()) + ": the root element is " + rootName + ", not opml"};
    }
    std::vector<OpmlOutline> outlines;
    collectOutlines(root, outlines);
    return outlines;
}

bool isWebFeedUrl(std::string_view xmlUrl) {
    const std::size_t colon = xmlUrl.find(':');
    if (colon == std::string_view::npos || xmlUrl.substr(colon, 3) != "://") return false;
    std::string scheme(xmlUrl.substr(0, colon));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme == "http" || scheme == "https";
}

}  // namespace feedbib::xml
