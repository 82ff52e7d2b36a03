// XML documents loaded from a feed location, their nodes and the selection
// of nodes by an XPath expression. Parsing is safe for documents from
// anywhere: no external entity or DTD is loaded, nothing is fetched while
// parsing, and the parser's limits on entity expansion and depth stay on.
// Internal entities are resolved, and text nodes made only of white space
// are not part of the document. Relies on libxml2 and the loader.
#pragma once

#include "platform/url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::platform {

// A borrowed view of a node; valid while its document lives.
class XmlNode {
public:
    XmlNode() = default;
    explicit operator bool() const { return node_ != nullptr; }

    bool isElement() const;
    // True for an element of that name in no namespace, the way an XPath
    // step without a prefix matches.
    bool isElementNamed(std::string_view localName) const;
    // The name as the document writes it, prefix included; empty for nodes
    // without a name.
    std::string name() const;
    // All character data within the node, in document order (the XPath
    // string-value).
    std::string text() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;

private:
    friend class XmlDocument;
    explicit XmlNode(void* node) : node_(node) {}
    void* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    // Loads the resource and parses it whole. On failure gives nothing and
    // puts a short description of what went wrong in `error`.
    static std::unique_ptr<XmlDocument> load(const Url& url, std::string& error);
    // Parses bytes held in memory; `name` stands for the document in
    // messages.
    static std::unique_ptr<XmlDocument> parse(std::string_view bytes, const std::string& name, std::string& error);

    // The nodes the expression selects, in document order, maybe none; or
    // nothing, with a description in `error`.
    std::optional<std::vector<XmlNode>> select(const std::string& path, std::string& error) const;

private:
    explicit XmlDocument(void* doc) : doc_(doc) {}
    void* doc_;
};

}  // namespace feedbib::platform
