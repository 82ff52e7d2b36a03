// RSS 1.0 and RSS 0.90: an `rdf:RDF` root element whose `item` children are
// in the RSS 1.0 namespace (or the 0.90 one), with the `channel` their
// sibling, before them. Internal to citation mode.
#pragma once

#include "citation_output.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::reading {

void readRss1(const xml::XmlNode& rdf, CitationOutput& output);

}  // namespace feedbib::reading
