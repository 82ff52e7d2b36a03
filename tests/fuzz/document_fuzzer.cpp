// Fuzz target: a whole feed held in memory, parsed and converted by the
// same code the binary runs. The first byte chooses PubMed mode; the rest
// is the document. Checks that the output is valid UTF-8 and is exactly
// the records it must be: the two load-error records when the document
// cannot be parsed (their messages made valid UTF-8), and otherwise one
// entry record of the exact layout for every item, with the item's field
// names in order.
#include "document_shape.hpp"
#include "record_checks.hpp"
#include "slow_input_watch.hpp"

#include "base/result.hpp"
#include "convert/entries.hpp"
#include "convert/records.hpp"
#include "io/output.hpp"
#include "text/text.hpp"
#include "xml/xml_document.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

using feedbib::fuzz::errorRecord;
using feedbib::fuzz::require;
using feedbib::Result;
namespace io = feedbib::io;
namespace text = feedbib::text;
namespace xml = feedbib::xml;

void checkDocument(std::string_view bytes, bool isPubMed) {
    const std::string shownName = "fuzz.xml";
    // The conversion alone is timed, not the checks of its output.
    std::optional<feedbib::fuzz::SlowInputWatch> watch(std::in_place, bytes.size());
    Result<std::unique_ptr<xml::XmlDocument>> document = xml::XmlDocument::parse(std::string(bytes), shownName);
    io::StringOutput out;
    if (document)
        feedbib::writeDocumentEntries(**document, isPubMed, out);
    else
        feedbib::writeDocumentFailure(shownName, document.message(), out);
    watch.reset();
    require(text::isValidUtf8(out.text), "the output is not valid UTF-8");

    if (!document) {
        require(!document.message().empty(), "a failed parse has no description");
        require(out.text == errorRecord("Invalid XML document at " + shownName) +
                                errorRecord("NSXMLDocument returned error " + text::toValidUtf8(document.message())),
                "a failed parse does not give exactly the two load-error records");
        return;
    }
    Result<std::vector<feedbib::fuzz::FieldNames>> shape = feedbib::fuzz::itemFieldNames(bytes);
    require(shape.ok(), "a document that parsed once does not parse again");
    require(feedbib::fuzz::isEntrySequence(out.text, *shape),
            "the output is not one exact entry record per item, in order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool isPubMed = (data[0] & 1) != 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        checkDocument(bytes, isPubMed);
    } catch (const std::exception& failure) {
        require(false, std::string("exception while converting: ") + failure.what());
    }
    return 0;
}
