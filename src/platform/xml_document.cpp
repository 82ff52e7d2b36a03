#include "platform/xml_document.hpp"

#include "platform/error.hpp"
#include "platform/loader.hpp"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <cstdlib>

namespace feedbib::platform {

namespace {

xmlNode* asNode(void* node) { return static_cast<xmlNode*>(node); }
xmlDoc* asDoc(void* doc) { return static_cast<xmlDoc*>(doc); }
const xmlChar* asXml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The first error the parser reports, in place of libxml2's default of
// printing every message to standard error.
struct ErrorCollector {
    std::string first;
    static void collect(void* self, xmlErrorPtr error) {
        auto* collector = static_cast<ErrorCollector*>(self);
        if (error == nullptr || error->level < XML_ERR_ERROR || !collector->first.empty()) return;
        std::string message = error->message != nullptr ? error->message : "unknown error";
        while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
        if (error->line > 0)
            collector->first = "line " + std::to_string(error->line) + ", column " + std::to_string(error->int2) +
                               ": " + message;
        else
            collector->first = message;
    }
};

void ignoreGenericError(void*, const char*, ...) {}

// Refuses every external entity, DTD and other resource the parser asks
// for, so that a document can never make us read a file or a URL.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// Routes libxml2's messages to `collector` for as long as it lives.
class ErrorScope {
public:
    explicit ErrorScope(ErrorCollector& collector) {
        xmlSetStructuredErrorFunc(&collector, &ErrorCollector::collect);
        xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
    }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
    ~ErrorScope() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};

void initialiseParser() {
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&refuseExternalEntity);
        return true;
    }();
    (void)done;
}

class ParserContext {
public:
    ParserContext() : ctxt_(xmlNewParserCtxt()) {
        if (ctxt_ == nullptr) throw PlatformError("cannot create an XML parser");
    }
    ParserContext(const ParserContext&) = delete;
    ParserContext& operator=(const ParserContext&) = delete;
    ~ParserContext() { xmlFreeParserCtxt(ctxt_); }
    xmlParserCtxtPtr get() const { return ctxt_; }

private:
    xmlParserCtxtPtr ctxt_;
};

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

bool isXmlSpace(const xmlChar* text) {
    for (; *text != 0; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

// The node that follows the subtree of `node` in document order, within
// the subtree of `root`.
xmlNode* following(xmlNode* node, const xmlNode* root) {
    for (; node != root; node = node->parent)
        if (node->next != nullptr) return node->next;
    return nullptr;
}

// Removes every text node made only of white space, walking the tree
// without recursion so that depth costs no stack.
void dropWhiteSpaceText(xmlNode* root) {
    xmlNode* node = root;
    while (node != nullptr) {
        if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
            node = node->children;
            continue;
        }
        xmlNode* next = following(node, root);
        if (node->type == XML_TEXT_NODE && node->content != nullptr && isXmlSpace(node->content)) {
            xmlUnlinkNode(node);
            xmlFreeNode(node);
        }
        node = next;
    }
}

}  // namespace

bool XmlNode::isElement() const { return asNode(node_)->type == XML_ELEMENT_NODE; }

bool XmlNode::isElementNamed(std::string_view localName) const {
    const xmlNode* node = asNode(node_);
    return node->type == XML_ELEMENT_NODE && node->ns == nullptr &&
           localName == reinterpret_cast<const char*>(node->name);
}

std::string XmlNode::name() const {
    const xmlNode* node = asNode(node_);
    if (node->type != XML_ELEMENT_NODE || node->name == nullptr) return {};
    std::string name;
    if (node->ns != nullptr && node->ns->prefix != nullptr) {
        name = reinterpret_cast<const char*>(node->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char*>(node->name);
    return name;
}

std::string XmlNode::text() const {
    std::unique_ptr<xmlChar, XmlFree> content(xmlNodeGetContent(asNode(node_)));
    if (content == nullptr) return {};
    return reinterpret_cast<const char*>(content.get());
}

XmlNode XmlNode::firstChild() const { return XmlNode(asNode(node_)->children); }

XmlNode XmlNode::nextSibling() const { return XmlNode(asNode(node_)->next); }

XmlDocument::~XmlDocument() { xmlFreeDoc(asDoc(doc_)); }

std::unique_ptr<XmlDocument> XmlDocument::load(const Url& url, std::string& error) {
    std::string bytes;
    try {
        bytes = loadResource(url);
    } catch (const PlatformError& failure) {
        error = failure.what();
        return nullptr;
    }
    return parse(bytes, url.kind() == Url::Kind::StandardInput ? std::string("-") : url.location(), error);
}

std::unique_ptr<XmlDocument> XmlDocument::parse(std::string_view bytes, const std::string& name, std::string& error) {
    initialiseParser();
    ParserContext context;
    ErrorCollector collector;
    ErrorScope scope(collector);
    // Entities are replaced by their content; the entity loader refuses
    // every external one, and NONET keeps the parser off the network.
    const int options = XML_PARSE_NOENT | XML_PARSE_NONET;
    xmlDoc* doc = xmlCtxtReadMemory(context.get(), bytes.data(), static_cast<int>(bytes.size()), name.c_str(),
                                    nullptr, options);
    if (doc == nullptr) {
        error = collector.first.empty() ? std::string("the document cannot be parsed") : collector.first;
        return nullptr;
    }
    std::unique_ptr<XmlDocument> document(new XmlDocument(doc));
    if (xmlNode* root = xmlDocGetRootElement(doc)) dropWhiteSpaceText(root);
    return document;
}

std::optional<std::vector<XmlNode>> XmlDocument::select(const std::string& path, std::string& error) const {
    ErrorCollector collector;
    ErrorScope scope(collector);
    std::unique_ptr<xmlXPathContext, XmlFree> context(xmlXPathNewContext(asDoc(doc_)));
    if (context == nullptr) {
        error = "cannot create an XPath context";
        return std::nullopt;
    }
    std::unique_ptr<xmlXPathObject, XmlFree> result(xmlXPathEvalExpression(asXml(path.c_str()), context.get()));
    if (result == nullptr || result->type != XPATH_NODESET) {
        error = collector.first.empty() ? std::string("the expression does not select nodes") : collector.first;
        return std::nullopt;
    }
    std::vector<XmlNode> nodes;
    if (xmlNodeSet* set = result->nodesetval) {
        nodes.reserve(static_cast<std::size_t>(set->nodeNr));
        for (int i = 0; i < set->nodeNr; ++i) nodes.push_back(XmlNode(set->nodeTab[i]));
    }
    return nodes;
}

}  // namespace feedbib::platform
