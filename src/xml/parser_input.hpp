// The bytes of a document as both readings give them to libxml2. libxml2
// detects UTF-32 but cannot read it through the encoders it has here, so
// a document in UTF-32 (big or little endian, with a byte order mark or
// beginning with "<"), is given as UTF-8, and the parser is told to ignore
// the encoding that the document declares. A code unit that is no Unicode
// scalar value, or bytes left over at the end, become a byte that is never
// UTF-8, so that the parser refuses the document there.
#pragma once

#include "base/result.hpp"
#include "io/byte_source.hpp"

#include <memory>

namespace feedbib::xml {

struct ParserInput {
    std::unique_ptr<io::ByteStream> stream;
    int options;  // for the parser: parseOptions, and more for UTF-32
};

// On success, a stream from the first byte of the document, as the parser
// takes it, and the parser's options. On failure, why the source cannot be
// opened or its first bytes read.
Result<ParserInput> openParserInput(const io::ByteSource& source);

}  // namespace feedbib::xml
