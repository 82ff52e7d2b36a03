// The first reading of a document: a parse of the whole that builds
// nothing and tells whether the document is well-formed, under the same
// limits as the reader of the second reading. Internal to the platform
// layer; relies on libxml2's SAX parser.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"

#include <string>

namespace feedbib::xml {

// On success, the document is well-formed and within the reader's limits.
// On failure, the description of the first error ("line L, column C:
// what"), or why the bytes cannot be read; a document whose bytes end
// while elements are open fails as FailureKind::endedEarly, in the words
// of the parser all the same. `name` stands for the document
// in libxml2's messages.
Status checkWellFormed(const io::ByteSource& source, const std::string& name);

}  // namespace feedbib::xml
