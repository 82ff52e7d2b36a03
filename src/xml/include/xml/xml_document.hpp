// XML documents read as a stream, never held whole in memory: a document
// is first checked whole for well-formedness, then read a second time,
// forward only, through a cursor. Parsing is safe for documents from
// anywhere: no external entity or DTD is loaded, nothing is fetched while
// parsing, and the parser's limits on entity expansion, depth and text size
// stay on. Internal entities are resolved, and text made only of white
// space is not a node. Relies on libxml2's streaming reader.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"

#include <memory>
#include <span>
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

// One step of a path of child elements: the element's name, in no
// namespace, and its position among its siblings of that name (1 for the
// first; 0 for every one, which only the last step may take).
struct PathStep {
    std::string_view name;
    int position = 0;
};

class XmlDocument {
public:
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;
    ~XmlDocument();

    // Checks that the bytes are a well-formed document; `name` stands for
    // it in messages. On success, the document, ready to be read. On
    // failure, a short description of the first error ("line L, column C:
    // what the parser says"), or why the bytes cannot be read.
    static Result<std::unique_ptr<XmlDocument>> open(ByteSource source, const std::string& name);
    // The same for bytes held in memory.
    static Result<std::unique_ptr<XmlDocument>> parse(std::string bytes, const std::string& name);

    // The first element that the path selects from the root element down,
    // or an empty node when it selects nothing. Starts the reading of the
    // document; call it once. Raises PlatformError when the document turns
    // out to have changed since it was checked.
    XmlNode selectFirst(std::span<const PathStep> path);

private:
    XmlDocument(ByteSource source, std::string name);

    ByteSource source_;
    std::string name_;
    std::unique_ptr<XmlCursor> cursor_;
};

}  // namespace feedbib::platform
