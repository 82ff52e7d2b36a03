// A byte stream that hides, from libxml2's push parser, the quotes and
// brackets inside the comments and processing instructions of a
// document's internal subset. Before it parses the subset, the push
// parser looks through the bytes it holds for the subset's end, taking
// every quote for the start of a literal and "]>" for the end, and it
// sees comments whole only when their start is in the bytes it looks
// through: a quote in a processing instruction, or in a comment that a
// piece boundary cuts, makes it miss the end and refuse a well-formed
// document, differently for differently cut pieces. Those characters
// carry nothing into the document, so they are given to the parser as
// '!', which takes their place in every position that they can hold;
// every other byte, and every byte of a document in UTF-16 or UTF-32,
// passes unchanged.
#pragma once

#include "io/byte_source.hpp"

#include <memory>

namespace feedbib::xml {

class SubsetFilter final : public io::ByteStream {
public:
    explicit SubsetFilter(std::unique_ptr<io::ByteStream> stream) : stream_(std::move(stream)) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override;

private:
    enum class State {
        start, text, lessThan, instruction, bang, bangDash, comment, declaration, doctype,
        subset, subsetLessThan, subsetBang, subsetBangDash, subsetDeclaration, subsetComment, subsetInstruction,
        done,
    };
    // Moves on by one byte, which it may replace.
    void step(char& c);

    std::unique_ptr<io::ByteStream> stream_;
    State state_ = State::start;
    char quote_ = 0;  // the quote that opened the literal being read, if any
    int run_ = 0;     // dashes or question marks just seen
};

}  // namespace feedbib::xml
