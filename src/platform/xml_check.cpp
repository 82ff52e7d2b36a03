#include "platform/xml_check.hpp"

#include "platform/attribute_counter.hpp"
#include "platform/error.hpp"
#include "platform/text.hpp"
#include "platform/xml_parser.hpp"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <memory>

namespace feedbib::platform {

namespace {

// The reader feeds its parser the first 4 bytes when it is made, then
// pieces of 512 bytes. libxml2's push parser does not always come to the
// same verdict for the same bytes cut differently (an encoding declared
// midway is applied to what it already holds), so the check cuts them
// the same way.
constexpr std::size_t firstPiece = 4;
constexpr std::size_t piece = 512;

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

// Owns the parser context and the document it builds.
struct ContextOwner {
    xmlParserCtxtPtr context;
    ~ContextOwner() {
        if (context->myDoc != nullptr) xmlFreeDoc(context->myDoc);
        xmlFreeParserCtxt(context);
    }
};

// Reads up to `size` bytes, fewer only at the end.
std::size_t readFull(ByteStream& stream, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        std::size_t n = stream.read(buffer + filled, size - filled);
        if (n == 0) break;
        filled += n;
    }
    return filled;
}

}  // namespace

std::optional<std::string> checkWellFormed(const ByteSource& source, const std::string& name) {
    initialiseParser();
    std::unique_ptr<ByteStream> stream = source.open();
    ErrorCollector errors;
    ErrorScope scope(errors);
    AttributeCounter attributes;
    const std::size_t blockSize = 1 << 16;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(blockSize);
    try {
        std::size_t filled = readFull(*stream, buffer.get(), blockSize);
        if (filled == 0) return std::string("the document is empty");
        std::size_t first = filled < firstPiece ? 0 : firstPiece;
        xmlSAXHandler handler = checkingHandler();
        xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, buffer.get(), static_cast<int>(first),
                                                           name.c_str());
        if (context == nullptr) throw PlatformError("cannot create an XML parser");
        ContextOwner owner{context};
        CheckState state;
        state.context = context;
        context->_private = &state;
        xmlCtxtUseOptions(context, parseOptions);
        // Before the parser spends time on them.
        if (!attributes.feed(buffer.get(), filled))
            return "an element has more than " + std::to_string(AttributeCounter::maxAttributes) + " attributes";

        std::size_t at = first;
        bool failed = false;
        while (!failed) {
            // The reader gives up on any error the parser reports, those it
            // could recover from (a namespace error, say) included, and so
            // does the check.
            for (; at + piece <= filled && !failed; at += piece)
                failed = xmlParseChunk(context, buffer.get() + at, static_cast<int>(piece), 0) != 0 ||
                         context->wellFormed == 0 || !state.failure.empty();
            if (failed) break;
            // Keep the bytes not yet given to the parser, and read more.
            std::size_t kept = filled - at;
            std::memmove(buffer.get(), buffer.get() + at, kept);
            std::size_t more = readFull(*stream, buffer.get() + kept, blockSize - kept);
            if (!attributes.feed(buffer.get() + kept, more))
                return "an element has more than " + std::to_string(AttributeCounter::maxAttributes) + " attributes";
            filled = kept + more;
            at = 0;
            if (more == 0) {
                failed = (kept > 0 && (xmlParseChunk(context, buffer.get(), static_cast<int>(kept), 0) != 0 ||
                                       context->wellFormed == 0 || !state.failure.empty())) ||
                         xmlParseChunk(context, nullptr, 0, 1) != 0 || context->wellFormed == 0 ||
                         !state.failure.empty();
                if (!failed) return std::nullopt;
            }
        }
        if (!state.failure.empty()) return state.failure;
        return errors.describe();
    } catch (const PlatformError& failure) {
        return std::string(failure.what());
    }
}

}  // namespace feedbib::platform
