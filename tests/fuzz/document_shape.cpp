/*
 * Parses the bytes anew and walks the siblings from the first selected item, gathering the names
 * of each item's child elements.
 */
#include "document_shape.hpp"

#include "convert/entries.hpp"
#include "text/text.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::fuzz {

Result<std::vector<FieldNames>> itemFieldNames(std::string_view bytes) {
    Result<std::unique_ptr<xml::XmlDocument>> document =
        xml::XmlDocument::parse(std::string(bytes), "shape.xml");
    if (!document) return document.failure();
    std::vector<FieldNames> shape;
    for (xml::XmlNode node = (*document)->selectFirst(itemPath); node; node = node.nextSibling()) {
        // Siblings can also be text or other elements, which add nothing.
        if (!node.isElementNamed("item")) continue;
        FieldNames names;
        for (xml::XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement()) continue;
            std::string name = child.name();
            names.push_back(text::namesEqual(name, "link") ? std::string("url") : name);
        }
        // An item without child elements still adds an empty list, which keeps one list per item.
        shape.push_back(std::move(names));
    }
    return shape;
}

}  // namespace feedbib::fuzz
