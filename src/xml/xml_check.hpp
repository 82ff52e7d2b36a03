// The first reading of a document: a parse of the whole that builds
// nothing and tells whether the document is well-formed, under the same
// limits as the reader of the second reading. Internal to the platform
// layer; relies on libxml2's SAX parser.
#pragma once

#include "io/byte_source.hpp"

#include <optional>
#include <string>

namespace feedbib::platform {

// The description of the first error, or nothing when the document is
// well-formed. `name` stands for the document in libxml2's messages.
std::optional<std::string> checkWellFormed(const ByteSource& source, const std::string& name);

}  // namespace feedbib::platform
