// Atom 1.0: the `entry` children of a `feed` root element in the Atom
// namespace. Internal to citation mode.
#pragma once

#include "citation_output.hpp"
#include "xml/xml_document.hpp"

namespace feedbib::reading {

void readAtom(const xml::XmlNode& feed, CitationOutput& output);

}  // namespace feedbib::reading
