// XML documents read as a stream, never held whole in memory: a document
// is first checked whole for well-formedness, then read a second time,
// forward only, through a cursor that knows each element's namespace and
// attributes. Parsing is safe for documents from
// anywhere: no external entity or DTD is loaded, nothing is fetched while
// parsing, and the parser's limits on entity expansion, depth and text size
// stay on. Internal entities are resolved, and text made only of white
// space is not a node. Relies on libxml2's streaming reader.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace feedbib::xml {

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

    // The element's name the way namespaces read it: its namespace URI
    // (empty for an element in no namespace) and its local name, whatever
    // prefix the document binds. Both are empty for a node that is not an
    // element. The views stay valid until the cursor moves.
    std::string_view namespaceUri() const;
    std::string_view localName() const;
    // True for an element of that local name in that namespace; an empty
    // URI stands for no namespace.
    bool isElementIn(std::string_view namespaceUri, std::string_view localName) const;
    // The value of the element's attribute of that local name in that
    // namespace (an empty URI: an attribute in no namespace, as an attribute
    // without a prefix is). Nothing when the element has no such attribute,
    // for a node that is not an element, and once the cursor has moved into
    // the element's children. Like name(), take attributes before text().
    std::optional<std::string> attribute(std::string_view namespaceUri, std::string_view localName) const;
    // The line of the document where the element's start tag ends,
    // counted from 1; 0 for a node that is not an element. Like
    // attributes, take it before text() or the children.
    long line() const;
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
    // what the parser says"), or why the bytes cannot be read; a document
    // cut off while elements are open fails as FailureKind::endedEarly.
    static Result<std::unique_ptr<XmlDocument>> open(io::ByteSource source, const std::string& name);
    // The same for bytes held in memory.
    static Result<std::unique_ptr<XmlDocument>> parse(std::string bytes, const std::string& name);

    // The first element that the path selects from the root element down,
    // or an empty node when it selects nothing. Starts the reading of the
    // document; call it once. Raises PlatformError when the document turns
    // out to have changed since it was checked.
    XmlNode selectFirst(std::span<const PathStep> path);
    // The root element, whatever its name, for a reader that decides from it
    // how to read the rest; an empty node for a document without one.
    // Starts the reading of the document, as selectFirst does: call one of
    // the two, once. Raises PlatformError when the document turns out to
    // have changed since it was checked.
    XmlNode root();

private:
    XmlDocument(io::ByteSource source, std::string name);
    // Opens the second reading and moves to the root element: false when
    // there is none.
    bool startAtRoot();

    io::ByteSource source_;
    std::string name_;
    std::unique_ptr<XmlCursor> cursor_;
};

}  // namespace feedbib::xml
