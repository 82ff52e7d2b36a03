// libxml2's streaming reader over a byte stream, with the parser set up
// as every reading of a document needs it and its first error kept for
// messages. Internal to the platform layer.
#pragma once

#include "io/byte_source.hpp"
#include "parser_setup.hpp"

#include <libxml/xmlreader.h>

#include <memory>
#include <string>

namespace feedbib::xml {

// Feeds a byte stream to libxml2, keeping the stream's own failure.
struct StreamInput {
    io::ByteStream* stream;
    ErrorCollector* errors;

    static int read(void* self, char* buffer, int size);
    static int close(void*) { return 0; }
};

// One reading of a document, node by node.
class Reader {
public:
    // `options` for the parser, from openParserInput().
    Reader(std::unique_ptr<io::ByteStream> stream, const std::string& name, int options);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();

    // 1 on a node, 0 at the end, -1 on an error.
    int read() { return xmlTextReaderRead(reader_); }
    int skipSubtree() { return xmlTextReaderNext(reader_); }
    xmlTextReaderPtr get() const { return reader_; }
    const ErrorCollector& errors() const { return errors_; }

private:
    std::unique_ptr<io::ByteStream> stream_;
    ErrorCollector errors_;
    StreamInput input_;
    xmlTextReaderPtr reader_ = nullptr;
};

}  // namespace feedbib::xml
