/*
 * Puts together the text of fields and error records and words the failure messages. An error
 * record is built whole and then written once; a document failure is two such records, the one
 * naming the feed before the one describing the error.
 */
#include "convert/records.hpp"

#include "text/text.hpp"

namespace feedbib {

void appendFieldText(std::string& record, std::string_view name, std::string_view value) {
    record += name;
    record += " = {";
    record += value;
    record += '}';
}

void writeError(std::string_view message, io::Output& out) {
    std::string record = "@article{error,\ntitle = {*** ERROR *** ";
    // Messages quote paths and parser excerpts, which need not be UTF-8;
    // the output always is.
    record += text::toValidUtf8(message);
    // The first brace closes the title and the second the record. As no line break follows, the
    // next record starts directly after: "}}@article{error,".
    record += "}}";
    out.write(record);
}

std::string invalidUrlMessage(std::string_view argument) { return "Invalid URL " + std::string(argument); }

std::string invalidDocumentMessage(std::string_view shownName) {
    return "Invalid XML document at " + std::string(shownName);
}

std::string documentErrorMessage(std::string_view description) {
    return "NSXMLDocument returned error " + std::string(description);
}

std::string caughtExceptionMessage(std::string_view description) {
    return "Caught exception \"" + std::string(description) + "\" while reading feed";
}

void writeDocumentFailure(std::string_view shownName, std::string_view description, io::Output& out) {
    writeError(invalidDocumentMessage(shownName), out);
    writeError(documentErrorMessage(description), out);
}

}  // namespace feedbib
