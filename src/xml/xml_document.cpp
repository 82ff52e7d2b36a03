#include "xml/xml_document.hpp"

#include "base/platform_error.hpp"
#include "parser_input.hpp"
#include "xml_check.hpp"
#include "parser_setup.hpp"
#include "xml_reader.hpp"

#include <libxml/xmlreader.h>

#include <vector>

namespace feedbib::xml {

namespace {

std::string_view view(const xmlChar* text) {
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

}  // namespace

// The second reading of a document, forward only, shared by its nodes.
class XmlCursor {
public:
    XmlCursor(const io::ByteSource& source, const std::string& name) : XmlCursor(openAgain(source), name) {}

    // Moves to the next node in document order; false at the end.
    bool read() { return check(reader_.read()); }

    // Moves past white space text, which is not a node of the document.
    bool skipWhiteSpace() {
        while (!ended_ && isWhiteSpace())
            if (!read()) return false;
        return !ended_;
    }

    bool ended() const { return ended_; }
    int type() const { return type_; }
    int depth() const { return depth_; }
    bool isEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_.get()) == 1; }
    bool at(int type, int depth) const { return !ended_ && this->type() == type && this->depth() == depth; }
    std::string_view name() const { return view(xmlTextReaderConstName(reader_.get())); }
    std::string_view localName() const { return view(xmlTextReaderConstLocalName(reader_.get())); }
    bool hasNamespace() const { return xmlTextReaderConstNamespaceUri(reader_.get()) != nullptr; }
    std::string_view namespaceUri() const { return view(xmlTextReaderConstNamespaceUri(reader_.get())); }
    // The attribute of the element where the cursor stands; an empty URI
    // is no namespace.
    std::optional<std::string> attribute(std::string_view namespaceUri, std::string_view localName) const {
        std::string uri(namespaceUri), local(localName);
        xmlChar* value =
            xmlTextReaderGetAttributeNs(reader_.get(), reinterpret_cast<const xmlChar*>(local.c_str()),
                                        uri.empty() ? nullptr : reinterpret_cast<const xmlChar*>(uri.c_str()));
        if (value == nullptr) return std::nullopt;
        std::string text(reinterpret_cast<const char*>(value));
        xmlFree(value);
        return text;
    }
    std::string_view value() const { return view(xmlTextReaderConstValue(reader_.get())); }
    long line() const {
        xmlNodePtr node = xmlTextReaderCurrentNode(reader_.get());
        return node == nullptr ? 0 : xmlGetLineNo(node);
    }

    // Moves to the node that follows the node at `depth` where the cursor
    // stands, past all of its children.
    void moveAfter(int depth) {
        if (ended_) return;
        if (at(XML_READER_TYPE_ELEMENT, depth) && !isEmptyElement()) {
            check(reader_.skipSubtree());
            return;
        }
        while (this->depth() > depth)
            if (!read()) return;
        read();
    }

private:
    // The source opened for the second reading; it opened for the first, so
    // a failure now means it changed in between.
    static ParserInput openAgain(const io::ByteSource& source) {
        Result<ParserInput> input = openParserInput(source);
        if (!input) throw base::PlatformError(input.message());
        return std::move(*input);
    }
    XmlCursor(ParserInput input, const std::string& name) : reader_(std::move(input.stream), name, input.options) {}

    bool isWhiteSpace() const {
        int t = type();
        return t == XML_READER_TYPE_WHITESPACE || t == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
    }
    // Takes the outcome of a move, and the kind and depth of the node moved
    // to, which every step asks for several times.
    bool check(int rc) {
        if (rc == 1) {
            type_ = xmlTextReaderNodeType(reader_.get());
            depth_ = xmlTextReaderDepth(reader_.get());
            return true;
        }
        ended_ = true;
        type_ = -1;
        depth_ = -1;
        // The document was well-formed when it was checked: a failure now
        // is the source's own ("the file changed while it was read"), or
        // the bytes are not those that were checked.
        if (rc < 0 && !reader_.errors().streamFailure.empty())
            throw base::PlatformError(reader_.errors().streamFailure);
        if (rc < 0) throw base::PlatformError("the document changed while it was read: " + reader_.errors().describe());
        return false;
    }

    Reader reader_;
    bool ended_ = false;
    int type_ = -1;
    int depth_ = -1;
};

bool XmlNode::isElement() const { return cursor_->at(XML_READER_TYPE_ELEMENT, depth_); }

bool XmlNode::isElementNamed(std::string_view localName) const {
    return isElement() && !cursor_->hasNamespace() && cursor_->localName() == localName;
}

std::string XmlNode::name() const { return isElement() ? std::string(cursor_->name()) : std::string(); }

std::string_view XmlNode::namespaceUri() const { return isElement() ? cursor_->namespaceUri() : std::string_view(); }

std::string_view XmlNode::localName() const { return isElement() ? cursor_->localName() : std::string_view(); }

bool XmlNode::isElementIn(std::string_view namespaceUri, std::string_view localName) const {
    return isElement() && cursor_->localName() == localName && cursor_->namespaceUri() == namespaceUri;
}

std::optional<std::string> XmlNode::attribute(std::string_view namespaceUri, std::string_view localName) const {
    if (!isElement()) return std::nullopt;
    return cursor_->attribute(namespaceUri, localName);
}

long XmlNode::line() const { return isElement() ? cursor_->line() : 0; }

std::string XmlNode::text() const {
    XmlCursor& cursor = *cursor_;
    int type = cursor.ended() || cursor.depth() != depth_ ? -1 : cursor.type();
    if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA) return std::string(cursor.value());
    if (type != XML_READER_TYPE_ELEMENT || cursor.isEmptyElement()) return {};
    std::string text;
    while (cursor.read() && !cursor.at(XML_READER_TYPE_END_ELEMENT, depth_)) {
        int inner = cursor.type();
        if (inner == XML_READER_TYPE_TEXT || inner == XML_READER_TYPE_CDATA) text += cursor.value();
    }
    return text;
}

XmlNode XmlNode::firstChild() const {
    XmlCursor& cursor = *cursor_;
    if (!isElement() || cursor.isEmptyElement()) return {};
    if (!cursor.read() || !cursor.skipWhiteSpace()) return {};
    if (cursor.depth() <= depth_) return {};
    return XmlNode(cursor_, depth_ + 1);
}

XmlNode XmlNode::nextSibling() const {
    XmlCursor& cursor = *cursor_;
    cursor.moveAfter(depth_);
    if (!cursor.skipWhiteSpace()) return {};
    if (cursor.depth() != depth_ || cursor.type() == XML_READER_TYPE_END_ELEMENT) return {};
    return XmlNode(cursor_, depth_);
}

XmlDocument::XmlDocument(io::ByteSource source, std::string name) : source_(std::move(source)), name_(std::move(name)) {}

XmlDocument::~XmlDocument() = default;

Result<std::unique_ptr<XmlDocument>> XmlDocument::open(io::ByteSource source, const std::string& name) {
    Status checked = checkWellFormed(source, name);
    if (!checked) return checked.failure();
    return std::unique_ptr<XmlDocument>(new XmlDocument(std::move(source), name));
}

Result<std::unique_ptr<XmlDocument>> XmlDocument::parse(std::string bytes, const std::string& name) {
    return open(io::ByteSource::fromBytes(std::move(bytes)), name);
}

bool XmlDocument::startAtRoot() {
    cursor_ = std::make_unique<XmlCursor>(source_, name_);
    XmlCursor& cursor = *cursor_;
    // The root element: the first element at the top of the document.
    while (cursor.read() && !cursor.at(XML_READER_TYPE_ELEMENT, 0)) {
    }
    return !cursor.ended();
}

XmlNode XmlDocument::root() { return startAtRoot() ? XmlNode(cursor_.get(), 0) : XmlNode(); }

XmlNode XmlDocument::selectFirst(std::span<const PathStep> path) {
    if (!startAtRoot() || path.empty()) return XmlNode();
    XmlNode node(cursor_.get(), 0);
    const PathStep& root = path.front();
    if (!node.isElementNamed(root.name) || root.position > 1) return XmlNode();
    for (const PathStep& step : path.subspan(1)) {
        int wanted = step.position == 0 ? 1 : step.position;
        int seen = 0;
        XmlNode child = node.firstChild();
        while (child && !(child.isElementNamed(step.name) && ++seen == wanted)) child = child.nextSibling();
        if (!child) return XmlNode();
        node = child;
    }
    return node;
}

}  // namespace feedbib::xml
