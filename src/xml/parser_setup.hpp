// What both readings of a document share: the parser options, the
// one-time set-up of libxml2 (external entities refused, nothing printed),
// and the collection of the first error for messages. Internal to the
// platform layer; relies on libxml2.
#pragma once

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <string>

namespace feedbib::xml {

// Entities are replaced by their content; the entity loader that
// initialiseParser() sets refuses every external one, and NONET keeps the
// parser off the network.
inline constexpr int parseOptions = XML_PARSE_NOENT | XML_PARSE_NONET;

// Sets libxml2 up once for the process.
void initialiseParser();

// A message placed in the document: "line L, column C: what".
std::string atPosition(long line, long column, const std::string& what);

// The words for the two limits that the tree builder behind the reader
// sets, which libxml2 itself words in terms of its own internals.
std::string depthLimitExceeded();
std::string textLimitExceeded();

// The first error of a reading, worded for a message: "line L, column C:
// what the parser says", or what the byte stream failed with.
struct ErrorCollector {
    std::string first;         // the first error
    std::string firstWarning;  // the first warning, for want of an error
    std::string streamFailure;

    std::string describe() const;
    // A libxml2 structured error handler; `self` is the collector.
    static void collect(void* self, xmlErrorPtr error);
};

// Routes libxml2's messages to `collector` for as long as it lives.
class ErrorScope {
public:
    explicit ErrorScope(ErrorCollector& collector) { xmlSetStructuredErrorFunc(&collector, &ErrorCollector::collect); }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;
    ~ErrorScope() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
};

}  // namespace feedbib::xml
