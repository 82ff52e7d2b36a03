// A lexical watch over the bytes of an XML document for start tags with
// too many attributes, which libxml2 checks for duplicates in time that
// grows with the square of their number, and for start tags and CDATA
// sections too long for libxml2's push parser, which looks through all it
// holds of an unfinished start tag or CDATA section again for every piece
// that holds a '>', and for a document type declaration too long for the
// same parser, which looks through all it holds of an unfinished internal
// subset again for most pieces that end inside a quoted literal. It sees the bytes before the parser does, in pieces of
// any size; it understands only enough of XML to tell start tags from
// text, comments, CDATA sections, processing instructions and the
// document type declaration. A document in UTF-16 (told by its byte order
// mark or by its first '<') is watched by its code units, each taken for
// its ASCII character or for a byte that means nothing to XML, so its
// lengths are counted in code units.
#pragma once

#include <cstddef>
#include <cstdint>

namespace feedbib::xml {

class AttributeCounter {
public:
    static constexpr int maxAttributes = 1000;
    static constexpr std::size_t maxStartTagBytes = 250'000;
    static constexpr std::size_t maxCdataBytes = 250'000;
    static constexpr std::size_t maxDoctypeBytes = 100'000;

    // libxml2 compares every attribute of a start tag with those before
    // it: the pairs it compares, over all start tags, are bounded too.
    static constexpr std::uint64_t maxAttributePairs = 10'000'000;

    enum class Excess { none, attributes, startTagBytes, cdataBytes, doctypeBytes, attributePairs };

    // Takes the next bytes; false once a start tag has more than
    // maxAttributes attributes or more than maxStartTagBytes bytes, a CDATA
    // section more than maxCdataBytes bytes, or the document type
    // declaration, internal subset included, more than maxDoctypeBytes
    // bytes, each from '<' to '>'.
    bool feed(const char* data, std::size_t size);
    // Which bound the bytes went past, once feed() is false.
    Excess excess() const { return excess_; }
    // The pairs of attributes within the start tags read so far.
    std::uint64_t pairs() const { return pairs_; }

private:
    enum class Width { unknown, bytes, utf16LittleEndian, utf16BigEndian };
    // The bytes, or the code units, as the lexical watch takes them.
    bool feedBytes(const char* data, std::size_t size);
    bool feedCodeUnits(const char* data, std::size_t size);

    enum class State {
        text, lessThan, bang, bangDash, comment, cdata, instruction, endTag, startTag,
        doctype, doctypeLessThan, doctypeBang, doctypeBangDash, doctypeComment, doctypeInstruction,
    };
    // Moves on by one byte; false when the byte must be looked at again in
    // the new state.
    bool step(char c);
    // At the '>' of a start tag; false when its pairs of attributes are
    // too many.
    bool endStartTag();
    bool inDoctype() const;

    Width width_ = Width::unknown;
    unsigned char pending_ = 0;  // the first byte of a code unit cut between pieces
    bool hasPending_ = false;
    State state_ = State::text;
    char quote_ = 0;       // the quote that opened the value being read, if any
    int run_ = 0;          // dashes, brackets or question marks just seen
    int subsetDepth_ = 0;  // brackets open in the document type declaration
    int attributes_ = 0;   // in the start tag being read
    std::size_t length_ = 0;  // of the start tag, CDATA section or document type declaration being read, so far
    std::uint64_t pairs_ = 0;
    Excess excess_ = Excess::none;
};

}  // namespace feedbib::xml
