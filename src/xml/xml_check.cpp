#include "xml_check.hpp"

#include "attribute_counter.hpp"
#include "base/platform_error.hpp"
#include "text/ascii.hpp"
#include "text/text.hpp"
#include "parser_input.hpp"
#include "parser_setup.hpp"
#include "subset_filter.hpp"
#include "xml_reader.hpp"

#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace feedbib::xml {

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

const std::string invalidCdata = "a CDATA section holds bytes that are not UTF-8";

// Every internal entity that the parser replaces costs it a parse of its
// own at every reference, and the tree builder appends the replacement to
// the text it is building; real documents declare a handful of entities.
constexpr int maxEntityDeclarations = 1000;
// References are counted against the bytes read so far: 10,000 of them
// at any point, and one more for every 8 bytes, which keeps their parses
// within a few times the cost of those bytes as ordinary text while a
// feed that uses a declared entity throughout its items stays readable.
constexpr int maxEntityReferences = 10000;
constexpr std::size_t bytesPerEntityReference = 8;
// The tree builder appends the replacement of every reference in text to
// the text it is building, in time that grows with the length of that
// text: the lengths of the texts that references join add up to at most
// this many bytes.
constexpr std::size_t maxJoinedText = 100'000'000;

std::string attributePairsExceeded() {
    return "the start tags hold more than " + std::to_string(AttributeCounter::maxAttributePairs) +
           " pairs of attributes";
}

// The words for the bound that the byte watch saw exceeded.
std::string tooMuchMarkup(const AttributeCounter& watch) {
    switch (watch.excess()) {
    case AttributeCounter::Excess::startTagBytes:
        return "a start tag is longer than " + std::to_string(AttributeCounter::maxStartTagBytes) + " bytes";
    case AttributeCounter::Excess::attributePairs:
        return attributePairsExceeded();
    case AttributeCounter::Excess::cdataBytes:
        return "a CDATA section is longer than " + std::to_string(AttributeCounter::maxCdataBytes) + " bytes";
    case AttributeCounter::Excess::doctypeBytes:
        return "the document type declaration is longer than " + std::to_string(AttributeCounter::maxDoctypeBytes) +
               " bytes";
    default:
        return "an element has more than " + std::to_string(AttributeCounter::maxAttributes) + " attributes";
    }
}
std::string tooManyEntityDeclarations() {
    return "the document declares more than " + std::to_string(maxEntityDeclarations) + " entities";
}
std::string tooManyEntityReferences() {
    return "the document refers to entities more than " + std::to_string(maxEntityReferences) +
           " times and more than once every " + std::to_string(bytesPerEntityReference) + " bytes";
}
std::string tooMuchJoinedText() {
    return "the texts that entity references join add up to more than " + std::to_string(maxJoinedText) + " bytes";
}

// What the well-formedness check keeps while it parses.
struct CheckState {
    xmlParserCtxtPtr context = nullptr;
    std::size_t textLength = 0;  // of the text node the tree builder would be building
    unsigned depth = 0;          // elements open
    int entityDeclarations = 0;
    long entityReferences = 0;   // to internal entities, nested ones included
    std::size_t joinedText = 0;  // the lengths of the texts that references in text join
    std::size_t entityCopies = 0;  // the reader's count of the replacement text it copies
    bool boundsOnly = false;     // the reader's own limits are left to the reader
    // The pairs of attributes in the replacement text of each entity, and
    // those of the references so far, which the parser compares anew at
    // every reference; those in the document's own bytes are the watch's.
    std::unordered_map<std::string, std::uint64_t> entityPairs;
    std::uint64_t referencedPairs = 0;
    const AttributeCounter* watch = nullptr;
    std::string failure;
    // A refusal that waits for the end of the check, so that an error the
    // parser finds later keeps its own words: its cost lies only in the
    // reading that would follow.
    std::string deferred;

    void defer(const std::string& what) {
        if (deferred.empty())
            deferred = atPosition(xmlSAX2GetLineNumber(context), xmlSAX2GetColumnNumber(context), what);
    }

    // A limit the reader would fail on too.
    void failLimit(const std::string& what) {
        if (!boundsOnly) fail(what);
    }
    // A limit of the check alone, or one the reader would fail on.
    void fail(const std::string& what) {
        if (!failure.empty()) return;
        failure = atPosition(xmlSAX2GetLineNumber(context), xmlSAX2GetColumnNumber(context), what);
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
        state->failLimit(textLimitExceeded());
}

void checkStartElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                       const xmlChar**) {
    CheckState* state = checkState(context);
    if (state == nullptr) return;
    state->textLength = 0;
    if (state->depth > xmlParserMaxDepth)
        state->failLimit(depthLimitExceeded());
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
    if (!text::isValidUtf8(std::string_view(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length))))
        state->failLimit(invalidCdata);
}
void checkComment(void* context, const xmlChar*) { endText(context); }

// The byte watch sees an entity's replacement text only as a quoted value;
// the start tags in it are counted here, when it is declared.
void checkEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                            const xmlChar* systemId, xmlChar* content) {
    CheckState* state = checkState(context);
    if (state != nullptr) {
        if (++state->entityDeclarations > maxEntityDeclarations) {
            state->fail(tooManyEntityDeclarations());
            return;
        }
        AttributeCounter attributes;
        if (type == XML_INTERNAL_GENERAL_ENTITY && content != nullptr) {
            if (!attributes.feed(reinterpret_cast<const char*>(content), std::strlen(reinterpret_cast<const char*>(content)))) {
                state->fail(tooMuchMarkup(attributes));
                return;
            }
            // The first declaration of a name is the one that holds.
            state->entityPairs.emplace(reinterpret_cast<const char*>(name), attributes.pairs());
        }
    }
    xmlSAX2EntityDecl(context, name, type, publicId, systemId, content);
}

// The reader copies the replacement of every reference in text, and
// counts what it copies: past 10,000,000 bytes and ten times the bytes
// read so far, it takes the document for an entity loop.
constexpr std::size_t copyCost = 5;
constexpr std::size_t copyRatio = 10;

// Every reference to a declared entity, in text, in attribute values and
// in the replacement text of other entities, asks for it here.
xmlEntityPtr checkEntityReference(void* context, const xmlChar* name) {
    xmlEntityPtr entity = xmlSAX2GetEntity(context, name);
    CheckState* state = checkState(context);
    if (state == nullptr || entity == nullptr || entity->etype != XML_INTERNAL_GENERAL_ENTITY) return entity;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    // A declaration looks its entity up too.
    if (parser->inSubset != 0) return entity;
    if (++state->entityReferences > maxEntityReferences) {
        const xmlParserInputPtr document = state->context->input;
        const std::size_t readSoFar = document->consumed + static_cast<std::size_t>(document->cur - document->base);
        const std::size_t allowed = maxEntityReferences + readSoFar / bytesPerEntityReference;
        if (static_cast<std::size_t>(state->entityReferences) > allowed) {
            state->fail(tooManyEntityReferences());
            return nullptr;
        }
    }
    auto pairs = state->entityPairs.find(reinterpret_cast<const char*>(name));
    if (pairs != state->entityPairs.end()) {
        state->referencedPairs += pairs->second;
        std::uint64_t own = state->watch != nullptr ? state->watch->pairs() : 0;
        if (state->referencedPairs + own > AttributeCounter::maxAttributePairs) {
            state->fail(attributePairsExceeded());
            return nullptr;
        }
    }
    // A reference in the text of the document itself, not in an attribute
    // value or in the replacement of another entity.
    if (parser != state->context || parser->instate != XML_PARSER_CONTENT || entity->length <= 0) return entity;
    state->joinedText += state->textLength;
    if (state->joinedText > maxJoinedText) state->defer(tooMuchJoinedText());
    state->entityCopies += static_cast<std::size_t>(entity->length) + copyCost;
    xmlParserInputPtr input = parser->input;
    std::size_t read = input->consumed + static_cast<std::size_t>(input->cur - input->base) + parser->sizeentities;
    if (state->entityCopies >= maxTextLength && state->entityCopies >= copyRatio * read)
        state->defer("Detected an entity reference loop");
    return entity;
}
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
        h.entityDecl = &checkEntityDeclaration;
        h.getEntity = &checkEntityReference;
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

// On success, up to `size` bytes, fewer only at the end. On failure, why
// the stream cannot be read.
Result<std::size_t> readFull(io::ByteStream& stream, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        Result<std::size_t> n = stream.read(buffer + filled, size - filled);
        if (!n) return n;
        if (*n == 0) break;
        filled += *n;
    }
    return filled;
}

// Whether the document is UTF-8 by its own word: it begins, after a UTF-8
// byte order mark, with '<' or white space, and an XML declaration there
// names no encoding or UTF-8.
bool declaresUtf8(std::string_view head) {
    if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
    if (head.empty()) return true;
    if (head.substr(0, 5) != "<?xml")
        return head[0] == '<' || head[0] == ' ' || head[0] == '\t' || head[0] == '\n' || head[0] == '\r';
    std::string_view declaration = head.substr(0, head.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return true;
    std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return false;
    std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return false;
    std::string_view encoding = declaration.substr(open + 1, close - open - 1);
    return text::equalsIgnoringAsciiCase(encoding, "utf-8") || text::equalsIgnoringAsciiCase(encoding, "utf8");
}

// Passes the bytes through the attribute watch on their way to the reader.
class WatchedStream final : public io::ByteStream {
public:
    explicit WatchedStream(std::unique_ptr<io::ByteStream> stream) : stream_(std::move(stream)) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override {
        Result<std::size_t> n = stream_->read(buffer, size);
        if (n && !attributes_.feed(buffer, *n)) return Failure{tooMuchMarkup(attributes_)};
        return n;
    }

private:
    std::unique_ptr<io::ByteStream> stream_;
    AttributeCounter attributes_;
};

// The check by the reader itself, node by node: slower than the parse
// below, and the same verdict as the reading that follows by construction.
Status checkWithReader(const io::ByteSource& source, const std::string& name) {
    Result<ParserInput> input = openParserInput(source);
    if (!input) return Status::failure(input.message());
    Reader reader(std::make_unique<WatchedStream>(std::move(input->stream)), name, input->options);
    int rc;
    while ((rc = reader.read()) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_CDATA) continue;
        const xmlChar* value = xmlTextReaderConstValue(reader.get());
        if (value != nullptr && !text::isValidUtf8(reinterpret_cast<const char*>(value)))
            return Status::failure(atPosition(xmlTextReaderGetParserLineNumber(reader.get()),
                                              xmlTextReaderGetParserColumnNumber(reader.get()), invalidCdata));
    }
    if (rc == 0) return Status::success();
    return Status::failure(reader.errors().describe());
}

// The check by the push parser with handlers that build nothing, fed the
// same pieces as the reader's parser; `buffer` holds the first `filled`
// bytes of the stream. With `boundsOnly`, only the bounds of the check
// itself refuse the document, and the parser's own errors end the check
// with success: the reader decides on those. `cutOff` is set when the
// bytes ran out with elements still open.
Status checkWithParser(io::ByteStream& stream, const std::string& name, int options, char* buffer, std::size_t filled,
                       std::size_t blockSize, bool boundsOnly, bool& cutOff) {
    ErrorCollector errors;
    ErrorScope scope(errors);
    AttributeCounter attributes;
    // Before the parser spends time on them.
    if (!attributes.feed(buffer, filled)) return Status::failure(tooMuchMarkup(attributes));
    std::size_t first = filled < firstPiece ? 0 : firstPiece;
    xmlSAXHandler handler = checkingHandler();
    xmlParserCtxtPtr context = xmlCreatePushParserCtxt(&handler, nullptr, buffer, static_cast<int>(first), name.c_str());
    if (context == nullptr) throw base::PlatformError("cannot create an XML parser");
    ContextOwner owner{context};
    CheckState state;
    state.context = context;
    state.boundsOnly = boundsOnly;
    state.watch = &attributes;
    context->_private = &state;
    xmlCtxtUseOptions(context, options);
    // The reader gives up on any error the parser reports, those it could
    // recover from included, and so does the check.
    auto push = [&](const char* bytes, std::size_t size, int terminate) {
        return xmlParseChunk(context, bytes, static_cast<int>(size), terminate) == 0 && context->wellFormed != 0 &&
               state.failure.empty();
    };
    auto refusal = [&] {
        if (boundsOnly && state.failure.empty()) return state.deferred.empty() ? Status::success() : Status::failure(state.deferred);
        return Status::failure(state.failure.empty() ? errors.describe() : state.failure);
    };
    auto verdict = [&] { return state.deferred.empty() ? Status::success() : Status::failure(state.deferred); };
    std::size_t at = first;
    for (;;) {
        for (; at + piece <= filled; at += piece)
            if (!push(buffer + at, piece, 0)) return refusal();
        // Keep the bytes not yet given to the parser, and read more.
        std::size_t kept = filled - at;
        std::memmove(buffer, buffer + at, kept);
        Result<std::size_t> more = readFull(stream, buffer + kept, blockSize - kept);
        if (!more) return more.status();
        if (!attributes.feed(buffer + kept, *more)) return Status::failure(tooMuchMarkup(attributes));
        filled = kept + *more;
        at = 0;
        if (*more == 0) {
            if (kept != 0 && !push(buffer, kept, 0)) return refusal();
            if (push(nullptr, 0, 1)) return verdict();
            // Every byte was taken until the input ran out with elements
            // still open: the document was cut off, whatever the parser
            // calls it.
            cutOff = state.failure.empty() && state.depth > 0;
            Status refused = refusal();
            if (!refused && cutOff) return Status::failure(refused.message(), FailureKind::endedEarly);
            return refused;
        }
    }
}

}  // namespace

Status checkWellFormed(const io::ByteSource& source, const std::string& name) {
    initialiseParser();
    const std::size_t blockSize = 1 << 16;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(blockSize);
    Result<ParserInput> input = openParserInput(source);
    if (!input) return Status::failure(input.message());
    // The reader's parser is given the same bytes.
    std::unique_ptr<io::ByteStream> stream = std::make_unique<SubsetFilter>(std::move(input->stream));
    const int options = input->options;
    Result<std::size_t> filled = readFull(*stream, buffer.get(), blockSize);
    if (!filled) return filled.status();
    if (*filled == 0) return Status::failure("the document is empty");
    // libxml2's push parser does not always come to the same verdict on a
    // document in another encoding when its bytes come in other pieces; for
    // those, the check is the reader's own, after a parse for the bounds
    // of the check alone.
    // A document read as UTF-8 whatever it declares is read alike in any
    // pieces.
    const bool readAsUtf8 = (options & XML_PARSE_IGNORE_ENC) != 0;
    if (!readAsUtf8 && !declaresUtf8(std::string_view(buffer.get(), *filled))) {
        bool cutOff = false;
        Status bounds = checkWithParser(*stream, name, options, buffer.get(), *filled, blockSize, true, cutOff);
        if (!bounds) return bounds;
        Status read = checkWithReader(source, name);
        if (!read && cutOff) return Status::failure(read.message(), FailureKind::endedEarly);
        return read;
    }
    bool cutOff = false;
    return checkWithParser(*stream, name, options, buffer.get(), *filled, blockSize, false, cutOff);
}

}  // namespace feedbib::xml
