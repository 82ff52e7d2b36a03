#include "convert/entries.hpp"

#include "convert/field_rules.hpp"
#include "convert/records.hpp"

namespace feedbib {

namespace {

void buildRecord(std::string& record, const xml::XmlNode& item, bool isPubMed) {
    record = entryRecordHeader;
    bool first = true;
    for (xml::XmlNode child = item.firstChild(); child; child = child.nextSibling()) {
        // Comments, processing instructions and character data that stand
        // directly in an item have no name and give no field.
        if (!child.isElement()) continue;
        if (!first) record += fieldSeparator;
        first = false;
        // The name comes first: reading the text moves past the children.
        std::string name = child.name();
        appendField(record, name, child.text(), isPubMed);
    }
    record += entryRecordEnd;
}

}  // namespace

void writeEntries(xml::XmlNode firstItem, bool isPubMed, io::Output& out) {
    std::string record;
    for (xml::XmlNode node = firstItem; node; node = node.nextSibling()) {
        if (!node.isElementNamed("item")) continue;
        buildRecord(record, node, isPubMed);
        out.write(record);
    }
}

void writeDocumentEntries(xml::XmlDocument& document, bool isPubMed, io::Output& out) {
    if (xml::XmlNode firstItem = document.selectFirst(itemPath)) writeEntries(firstItem, isPubMed, out);
}

}  // namespace feedbib
