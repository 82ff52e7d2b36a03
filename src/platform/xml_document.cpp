#include "platform/xml_document.hpp"

#include "platform/error.hpp"
#include "platform/loader.hpp"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <charconv>
#include <vector>

namespace feedbib::platform {

namespace {

// Entities are replaced by their content; the entity loader below refuses
// every external one, and NONET keeps the parser off the network.
constexpr int parseOptions = XML_PARSE_NOENT | XML_PARSE_NONET;

std::string_view view(const xmlChar* text) {
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

// Refuses every external entity, DTD and other resource the parser asks
// for, so that a document can never make us read a file or a URL.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void ignoreGenericError(void*, const char*, ...) {}

void initialiseParser() {
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&refuseExternalEntity);
        // Nothing of libxml2's goes to standard error.
        xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
        return true;
    }();
    (void)done;
}

// The first error of a reading, worded for a message: "line L, column C:
// what the parser says", or what the byte stream failed with.
struct ErrorCollector {
    std::string first;
    std::string streamFailure;

    std::string describe() const {
        if (!streamFailure.empty()) return streamFailure;
        return first.empty() ? std::string("the document cannot be parsed") : first;
    }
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

// Feeds a byte stream to libxml2, keeping the stream's own failure.
struct StreamInput {
    ByteStream* stream;
    ErrorCollector* errors;

    static int read(void* self, char* buffer, int size) {
        auto* input = static_cast<StreamInput*>(self);
        try {
            return static_cast<int>(input->stream->read(buffer, static_cast<std::size_t>(size)));
        } catch (const std::exception& failure) {
            input->errors->streamFailure = failure.what();
            return -1;
        }
    }
    static int close(void*) { return 0; }
};

// One reading of a document, node by node.
class Reader {
public:
    Reader(const ByteSource& source, const std::string& name)
        : stream_(source.open()), input_{stream_.get(), &errors_} {
        initialiseParser();
        xmlSetStructuredErrorFunc(&errors_, &ErrorCollector::collect);
        reader_ = xmlReaderForIO(&StreamInput::read, &StreamInput::close, &input_, name.c_str(), nullptr,
                                 parseOptions);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
        if (reader_ == nullptr) throw PlatformError("cannot create an XML reader: " + errors_.describe());
        xmlTextReaderSetStructuredErrorHandler(reader_, &ErrorCollector::collect, &errors_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() {
        if (reader_ != nullptr) xmlFreeTextReader(reader_);
    }

    // 1 on a node, 0 at the end, -1 on an error.
    int read() { return xmlTextReaderRead(reader_); }
    int skipSubtree() { return xmlTextReaderNext(reader_); }
    xmlTextReaderPtr get() const { return reader_; }
    const ErrorCollector& errors() const { return errors_; }

private:
    std::unique_ptr<ByteStream> stream_;
    ErrorCollector errors_;
    StreamInput input_;
    xmlTextReaderPtr reader_ = nullptr;
};

// The tree builder behind the reader limits the length of one text node
// and the depth of elements; the check below enforces the same limits, so
// that what it accepts the reader reads.
constexpr std::size_t maxTextLength = XML_MAX_TEXT_LENGTH;

// What the well-formedness check keeps while it parses.
struct CheckState {
    xmlParserCtxtPtr context = nullptr;
    std::size_t textLength = 0;  // of the text node the tree builder would be building
    unsigned depth = 0;          // elements open
    std::string failure;

    void fail(const std::string& what) {
        if (!failure.empty()) return;
        failure = "line " + std::to_string(xmlSAX2GetLineNumber(context)) + ", column " +
                  std::to_string(xmlSAX2GetColumnNumber(context)) + ": " + what;
        xmlStopParser(context);
    }
};

// The state of the check; entity content is parsed in contexts of its own
// that share it.
CheckState* checkState(void* context) {
    return static_cast<CheckState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void endText(void* context) {
    if (CheckState* state = checkState(context)) state->textLength = 0;
}

void countText(void* context, const xmlChar*, int length) {
    CheckState* state = checkState(context);
    if (state == nullptr) return;
    state->textLength += static_cast<std::size_t>(length);
    if (state->textLength > maxTextLength)
        state->fail("a text is longer than " + std::to_string(maxTextLength) + " bytes");
}

void checkStartElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                       const xmlChar**) {
    CheckState* state = checkState(context);
    if (state == nullptr) return;
    state->textLength = 0;
    if (state->depth > xmlParserMaxDepth)
        state->fail("elements are nested deeper than " + std::to_string(xmlParserMaxDepth) + " levels");
    ++state->depth;
}

void checkEndElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    CheckState* state = checkState(context);
    if (state == nullptr) return;
    state->textLength = 0;
    if (state->depth > 0) --state->depth;
}

void checkCdata(void* context, const xmlChar*, int) { endText(context); }
void checkComment(void* context, const xmlChar*) { endText(context); }
void checkInstruction(void* context, const xmlChar*, const xmlChar*) { endText(context); }

// The SAX2 handlers of libxml2 for the document type and its entities, so
// that entities are declared and resolved as they are for the reader, and
// handlers of our own that build nothing for the content.
const xmlSAXHandler& checkingHandler() {
    static const xmlSAXHandler handler = [] {
        xmlSAXHandler h;
        xmlSAXVersion(&h, 2);
        h.startElementNs = &checkStartElement;
        h.endElementNs = &checkEndElement;
        h.characters = &countText;
        h.ignorableWhitespace = &countText;
        h.cdataBlock = &checkCdata;
        h.comment = &checkComment;
        h.processingInstruction = &checkInstruction;
        return h;
    }();
    return handler;
}

// Routes libxml2's messages to `collector` for as long as it lives.
class ErrorScope {
public:
    explicit ErrorScope(ErrorCollector& collector) { xmlSetStructuredErrorFunc(&collector, &ErrorCollector::collect); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
    ~ErrorScope() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};

// Parses the whole document once, building nothing, and gives the
// description of the first error, or nothing when it is well-formed.
std::optional<std::string> checkWellFormed(const ByteSource& source, const std::string& name) {
    initialiseParser();
    std::unique_ptr<ByteStream> stream = source.open();
    ErrorCollector errors;
    ErrorScope scope(errors);
    xmlSAXHandler handler = checkingHandler();
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, name.c_str());
    if (context == nullptr) throw PlatformError("cannot create an XML parser");
    CheckState state;
    state.context = context;
    context->_private = &state;
    xmlCtxtUseOptions(context, parseOptions);
    struct Release {
        xmlParserCtxtPtr context;
        ~Release() {
            if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);
            xmlFreeParserCtxt(context);
        }
    } release{context};

    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(1 << 16);
    std::size_t total = 0;
    try {
        while (std::size_t n = stream->read(buffer.get(), 1 << 16)) {
            total += n;
            xmlParseChunk(context, buffer.get(), static_cast<int>(n), 0);
            if (context->wellFormed == 0 || !state.failure.empty()) break;
        }
    } catch (const PlatformError& failure) {
        return std::string(failure.what());
    }
    if (total == 0) return std::string("the document is empty");
    if (!state.failure.empty()) return state.failure;
    if (context->wellFormed != 0) xmlParseChunk(context, nullptr, 0, 1);
    if (context->wellFormed != 0) return std::nullopt;
    return errors.describe();
}

struct PathStep {
    std::string_view name;
    int position = 0;  // 0 when the step has no position
};

// Parses "/a[1]/b[2]/c" into its steps; nothing for any other form.
std::optional<std::vector<PathStep>> parsePath(std::string_view path) {
    std::vector<PathStep> steps;
    if (path.empty() || path.front() != '/') return std::nullopt;
    path.remove_prefix(1);
    while (true) {
        std::size_t end = path.find('/');
        std::string_view step = path.substr(0, end);
        PathStep parsed;
        std::size_t open = step.find('[');
        parsed.name = step.substr(0, open);
        if (open != std::string_view::npos) {
            std::string_view number = step.substr(open + 1);
            if (number.size() < 2 || number.back() != ']') return std::nullopt;
            number.remove_suffix(1);
            auto [last, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed.position);
            if (ec != std::errc() || last != number.data() + number.size() || parsed.position < 1)
                return std::nullopt;
        }
        if (parsed.name.empty() || parsed.name.find_first_of("*:@()=") != std::string_view::npos) return std::nullopt;
        steps.push_back(parsed);
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    // Every step before the last must pick one node.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        if (steps[i].position == 0) return std::nullopt;
    return steps;
}

}  // namespace

// The second reading of a document, forward only, shared by its nodes.
class XmlCursor {
public:
    XmlCursor(const ByteSource& source, const std::string& name) : reader_(source, name) {}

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
    std::string_view value() const { return view(xmlTextReaderConstValue(reader_.get())); }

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
        // The document was well-formed when it was checked; it changed since.
        if (rc < 0) throw PlatformError("the document changed while it was read: " + reader_.errors().describe());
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

XmlDocument::XmlDocument(ByteSource source, std::string name) : source_(std::move(source)), name_(std::move(name)) {}

XmlDocument::~XmlDocument() = default;

std::unique_ptr<XmlDocument> XmlDocument::open(ByteSource source, const std::string& name, std::string& error) {
    if (std::optional<std::string> failure = checkWellFormed(source, name)) {
        error = *failure;
        return nullptr;
    }
    return std::unique_ptr<XmlDocument>(new XmlDocument(std::move(source), name));
}

std::unique_ptr<XmlDocument> XmlDocument::load(const Url& url, std::string& error) {
    std::optional<ByteSource> source;
    try {
        if (!url.localPath().empty())
            source = ByteSource::fromFile(url.localPath());
        else
            source = ByteSource::fromBytes(loadResource(url));
    } catch (const PlatformError& failure) {
        error = failure.what();
        return nullptr;
    }
    return open(std::move(*source), url.kind() == Url::Kind::StandardInput ? std::string("-") : url.location(), error);
}

std::unique_ptr<XmlDocument> XmlDocument::parse(std::string bytes, const std::string& name, std::string& error) {
    return open(ByteSource::fromBytes(std::move(bytes)), name, error);
}

std::optional<XmlNode> XmlDocument::selectFirst(std::string_view path, std::string& error) {
    std::optional<std::vector<PathStep>> steps = parsePath(path);
    if (!steps) {
        error = "the path is not a list of child steps";
        return std::nullopt;
    }
    cursor_ = std::make_unique<XmlCursor>(source_, name_);
    XmlCursor& cursor = *cursor_;
    // The root element: the first element at the top of the document.
    while (cursor.read() && !cursor.at(XML_READER_TYPE_ELEMENT, 0)) {
    }
    if (cursor.ended()) return XmlNode();
    XmlNode node(cursor_.get(), 0);
    const PathStep& root = steps->front();
    if (!node.isElementNamed(root.name) || root.position > 1) return XmlNode();
    for (std::size_t i = 1; i < steps->size(); ++i) {
        const PathStep& step = (*steps)[i];
        int wanted = step.position == 0 ? 1 : step.position;
        int seen = 0;
        XmlNode child = node.firstChild();
        while (child && !(child.isElementNamed(step.name) && ++seen == wanted)) child = child.nextSibling();
        if (!child) return XmlNode();
        node = child;
    }
    return node;
}

}  // namespace feedbib::platform
