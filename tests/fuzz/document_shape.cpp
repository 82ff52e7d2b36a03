#include "document_shape.hpp"

#include "text/text.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::fuzz {

std::optional<std::vector<FieldNames>> itemFieldNames(std::string_view bytes, std::string& error) {
    std::unique_ptr<platform::XmlDocument> document =
        platform::XmlDocument::parse(std::string(bytes), "shape.xml", error);
    if (document == nullptr) return std::nullopt;
    std::optional<platform::XmlNode> first = document->selectFirst("/rss[1]/channel[1]/item", error);
    if (!first) return std::nullopt;
    std::vector<FieldNames> shape;
    for (platform::XmlNode node = *first; node; node = node.nextSibling()) {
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
