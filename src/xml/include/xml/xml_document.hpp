// XML documents read as a stream, never held whole in memory: a document
// is first checked whole for well-formedness, then read a second time,
// forward only, through a cursor. Parsing is safe for documents from
// anywhere: no external entity or DTD is loaded, nothing is fetched while
// parsing, and the parser's limits on entity expansion, depth and text size
// stay on. Internal entities are resolved, and text made only of white
// space is not a node. Relies on libxml2's streaming reader.
#pragma once

#include "io/byte_source.hpp"
#include "io/url.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::platform {

class XmlCursor;

// A node of a document being read forward. Nodes share one cursor: a node
// is valid until the cursor moves past it, by nextSibling() or firstChild()
// of it or of a node after it. Take a node's name() before its text(); its
// text() consumes its children.
class XmlNode {
public:
    XmlNode() = default;
    explicit operator bool() const { return cursor_ != nullptr; }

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
    XmlNode(XmlCursor* cursor, int depth) : cursor_(cursor), depth_(depth) {}
    XmlCursor* cursor_ = nullptr;
    int depth_ = 0;
};

class XmlDocument {
public:
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    // Loads the resource and checks that it is well-formed. On failure
    // gives nothing and puts a short description of what went wrong in
    // `error`.
    static std::unique_ptr<XmlDocument> load(const Url& url, std::string& error);
    // The same for bytes held in memory; `name` stands for the document in
    // messages.
    static std::unique_ptr<XmlDocument> parse(std::string bytes, const std::string& name, std::string& error);

    // The first node that a path of child steps ("/a[1]/b[1]/c") selects,
    // an empty node when it selects nothing, or nothing with a description
    // in `error`. Starts the reading of the document; call it once.
    std::optional<XmlNode> selectFirst(std::string_view path, std::string& error);

private:
    XmlDocument(ByteSource source, std::string name);
    static std::unique_ptr<XmlDocument> open(ByteSource source, const std::string& name, std::string& error);

    ByteSource source_;
    std::string name_;
    std::unique_ptr<XmlCursor> cursor_;
};

}  // namespace feedbib::platform
