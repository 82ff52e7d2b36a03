/*
 * Sets up libxml2 for the process and words its errors. ErrorCollector::collect() is called by
 * libxml2 for each message and keeps the first error and the first warning, and describe() picks
 * the one to report.
 */
#include "parser_setup.hpp"

#include <libxml/parserInternals.h>

namespace feedbib::xml {

namespace {

// Refuses every external entity, DTD and other resource the parser asks
// for, so that a document can never make us read a file or a URL.
xmlParserInputPtr refuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void ignoreGenericError(void*, const char*, ...) {}

}  // namespace

void initialiseParser() {
    // A local static is initialised once, even when several threads come here together, so later
    // calls do nothing.
    static const bool done = [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&refuseExternalEntity);
        // Nothing of libxml2's goes to standard error.
        xmlSetGenericErrorFunc(nullptr, &ignoreGenericError);
        return true;
    }();
    (void)done;
}

std::string atPosition(long line, long column, const std::string& what) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
}

std::string depthLimitExceeded() {
    return "elements are nested deeper than " + std::to_string(xmlParserMaxDepth) + " levels";
}

std::string textLimitExceeded() { return "a text is longer than " + std::to_string(XML_MAX_TEXT_LENGTH) + " bytes"; }

std::string ErrorCollector::describe() const {
    // A failed stream comes first, as an error of the parser may be no more than its consequence.
    if (!streamFailure.empty()) return streamFailure;
    if (!first.empty()) return first;
    return firstWarning.empty() ? std::string("the document cannot be parsed") : firstWarning;
}

void ErrorCollector::collect(void* self, xmlErrorPtr error) {
    auto* collector = static_cast<ErrorCollector*>(self);
    if (error == nullptr) return;
    // Recoverable and fatal errors share one slot and warnings have the other, so an early warning
    // never hides an error.
    std::string& slot = error->level >= XML_ERR_ERROR ? collector->first : collector->firstWarning;
    if (!slot.empty()) return;
    std::string message = error->message != nullptr ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (message.find("Excessive depth in document") != std::string::npos)
        message = depthLimitExceeded();
    else if (message.find("huge text node") != std::string::npos)
        message = textLimitExceeded();
    // For structured errors of the parser, libxml2 puts the column in int2. Without a line the
    // message stands alone.
    slot = error->line > 0 ? atPosition(error->line, error->int2, message) : message;
}

}  // namespace feedbib::xml
