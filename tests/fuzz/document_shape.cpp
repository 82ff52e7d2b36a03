#include "document_shape.hpp"

#include "convert/entries.hpp"
#include "text/text.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::fuzz {

Result<std::vector<FieldNames>> itemFieldNames(std::string_view bytes) {
    Result<std::unique_ptr<platform::XmlDocument>> document =
        platform::XmlDocument::parse(std::string(bytes), "shape.xml");
    if (!document) return document.failure();
    std::vector<FieldNames> shape;
    for (platform::XmlNode node = (*document)->selectFirst(itemPath); node; node = node.nextSibling()) {
        if (!node.isElementNamed("item")) continue;
        FieldNames names;
        for (platform::XmlNode child = node.firstChild(); child; child = child.nextSibling()) {
            if (!child.isElement()) continue;
            std::string name = child.name();
            names.push_back(platform::namesEqual(name, "link") ? std::string("url") : name);
        }
        shape.push_back(std::move(names));
    }
    return shape;
}

}  // namespace feedbib::fuzz
