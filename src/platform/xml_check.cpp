#include "platform/xml_check.hpp"

#include "platform/attribute_counter.hpp"
#include "platform/error.hpp"
#include "platform/text.hpp"
#include "platform/xml_parser.hpp"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <memory>

namespace feedbib::platform {

namespace {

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

// The push parser lets some byte sequences that are not UTF-8 (overlong
// forms) through in CDATA sections, which the text must never carry.
void checkCdata(void* context, const xmlChar* value, int length) {
    CheckState* state = checkState(context);
    if (state == nullptr) return;
    state->textLength = 0;
    if (!isValidUtf8(std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length))))
        state->fail("a CDATA section holds bytes that are not UTF-8");
}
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

}  // namespace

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
    AttributeCounter attributes;
    try {
        while (std::size_t n = stream->read(buffer.get(), 1 << 16)) {
            total += n;
            // Before the parser spends time on them.
            if (!attributes.feed(buffer.get(), n))
                return "an element has more than " + std::to_string(AttributeCounter::maxAttributes) + " attributes";
            // The reader gives up on any error the parser reports, those
            // it could recover from (a namespace error, say) included, so
            // the check does too.
            if (xmlParseChunk(context, buffer.get(), static_cast<int>(n), 0) != 0 || context->wellFormed == 0 ||
                !state.failure.empty())
                break;
        }
    } catch (const PlatformError& failure) {
        return std::string(failure.what());
    }
    if (total == 0) return std::string("the document is empty");
    if (!state.failure.empty()) return state.failure;
    if (context->errNo == 0 && context->wellFormed != 0 && xmlParseChunk(context, nullptr, 0, 1) == 0 &&
        context->wellFormed != 0)
        return std::nullopt;
    return errors.describe();
}

}  // namespace feedbib::platform
