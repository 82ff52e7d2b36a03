// A lexical watch over the bytes of an XML document for start tags with
// too many attributes, which libxml2 checks for duplicates in time that
// grows with the square of their number. It sees the bytes before the
// parser does, in pieces of any size; it understands only enough of XML to
// tell start tags from text, comments, CDATA sections, processing
// instructions and the document type declaration.
#pragma once

#include <cstddef>

namespace feedbib::platform {

class AttributeCounter {
public:
    static constexpr int maxAttributes = 1000;

    // Takes the next bytes; false once a start tag has more than
    // maxAttributes attributes.
    bool feed(const char* data, std::size_t size);

private:
    enum class State {
        text, lessThan, bang, bangDash, comment, cdata, instruction, endTag, startTag,
        doctype, doctypeLessThan, doctypeBang, doctypeBangDash, doctypeComment, doctypeInstruction,
    };
    // Moves on by one byte; false when the byte must be looked at again in
    // the new state.
    bool step(char c);

    State state_ = State::text;
    char quote_ = 0;       // the quote that opened the value being read, if any
    int run_ = 0;          // dashes, brackets or question marks just seen
    int subsetDepth_ = 0;  // brackets open in the document type declaration
    int attributes_ = 0;   // in the start tag being read
};

}  // namespace feedbib::platform
