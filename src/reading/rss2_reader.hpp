// RSS 2.0, 0.91 and 0.92: the items of the first channel of an `rss` root
// element, in no namespace. Internal to citation mode.
#pragma once

#include "citation_output.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::reading {

void readRss2(const xml::XmlNode& rss, CitationOutput& output);

}  // namespace feedbib::reading
