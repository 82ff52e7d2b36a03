/*
 * Opens a document for the parser, turning UTF-32 into UTF-8 on the way. openParserInput() reads
 * up to four bytes ahead and lets utf32Order() judge them. A ReplayStream then puts them back in
 * front of the rest, and for UTF-32 a Utf32Decoder is set on top of it. Each stream owns the one
 * beneath it, so the caller holds the whole chain through one pointer.
 */
#include "parser_input.hpp"

#include "parser_setup.hpp"
#include "text/text.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace feedbib::xml {

namespace {

enum class Order { none, bigEndian, littleEndian };

// The byte order of a document in UTF-32, from its first four bytes, and
// whether they are a byte order mark.
Order utf32Order(const unsigned char* b, std::size_t size, bool& mark) {
    mark = false;
    // A shorter document cannot hold even one UTF-32 code unit, and the tests below read four
    // bytes.
    if (size < 4) return Order::none;
    if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
        mark = true;
        return Order::bigEndian;
    }
    // All four bytes are needed here: FF FE alone is also the mark of UTF-16 in little endian, and
    // the two zeros tell them apart.
    if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0 && b[3] == 0) {
        mark = true;
        return Order::littleEndian;
    }
    if (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == '<') return Order::bigEndian;
    if (b[0] == '<' && b[1] == 0 && b[2] == 0 && b[3] == 0) return Order::littleEndian;
    return Order::none;
}

// Gives back the bytes read ahead, then the rest of the stream.
class ReplayStream final : public io::ByteStream {
public:
    ReplayStream(std::string head, std::unique_ptr<io::ByteStream> rest) : head_(std::move(head)), rest_(std::move(rest)) {}
    Result<std::size_t> read(char* buffer, std::size_t size) override {
        if (at_ < head_.size()) {
            // One call gives bytes of the head or of the rest, never both, so the first read may
            // be shorter than asked.
            std::size_t n = std::min(size, head_.size() - at_);
            std::memcpy(buffer, head_.data() + at_, n);
            at_ += n;
            return n;
        }
        return rest_->read(buffer, size);
    }

private:
    std::string head_;
    std::size_t at_ = 0;
    std::unique_ptr<io::ByteStream> rest_;
};

// A byte that never occurs in UTF-8.
constexpr char notUtf8 = '\xFF';

// UTF-32 in, UTF-8 out.
class Utf32Decoder final : public io::ByteStream {
public:
    Utf32Decoder(std::unique_ptr<io::ByteStream> stream, Order order) : stream_(std::move(stream)), order_(order) {}

    Result<std::size_t> read(char* buffer, std::size_t size) override {
        // A result of 0 means the end of the stream, so the loop goes on while bytes came in but
        // no whole code unit did, as after a read of two bytes.
        while (out_.size() - at_ == 0) {
            out_.clear();
            at_ = 0;
            if (ended_) return std::size_t{0};
            char in[16384];
            std::memcpy(in, pending_, pendingSize_);
            Result<std::size_t> n = stream_->read(in + pendingSize_, sizeof in - pendingSize_);
            if (!n) return n;
            std::size_t available = pendingSize_ + *n;
            // Only whole code units are decoded: 3 bytes kept and 6 read make 9, of which 8 are
            // decoded and 1 waits in pending_. At most 3 ever wait.
            std::size_t whole = available / 4 * 4;
            for (std::size_t i = 0; i < whole; i += 4) append(reinterpret_cast<const unsigned char*>(in + i));
            pendingSize_ = available - whole;
            std::memcpy(pending_, in + whole, pendingSize_);
            // At the end nothing can complete the bytes still waiting, so they become one byte
            // that the parser refuses.
            if (*n == 0) {
                ended_ = true;
                if (pendingSize_ > 0) out_ += notUtf8;
            }
        }
        std::size_t n = std::min(size, out_.size() - at_);
        std::memcpy(buffer, out_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    void append(const unsigned char* b) {
        // In little endian 3C 00 00 00 gives 0x3C, a '<'; in big endian 00 01 F6 00 gives U+1F600.
        std::uint32_t c = order_ == Order::bigEndian
                              ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3])
                              : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0]);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out_ += notUtf8;
        } else {
            text::appendUtf8(out_, static_cast<char32_t>(c));
        }
    }

    std::unique_ptr<io::ByteStream> stream_;
    Order order_;
    char pending_[4];
    std::size_t pendingSize_ = 0;
    std::string out_;
    std::size_t at_ = 0;
    bool ended_ = false;
};

}  // namespace

Result<ParserInput> openParserInput(const io::ByteSource& source) {
    Result<std::unique_ptr<io::ByteStream>> stream = source.open();
    if (!stream) return Failure{stream.message()};
    std::string head(4, '\0');
    std::size_t filled = 0;
    // A stream may give fewer bytes than asked, so reading goes on until there are four or the
    // document ends.
    while (filled < head.size()) {
        Result<std::size_t> n = (*stream)->read(head.data() + filled, head.size() - filled);
        if (!n) return Failure{n.message()};
        if (*n == 0) break;
        filled += *n;
    }
    // Drops the zeros that filled the head of a shorter document, or they would be replayed as
    // part of it.
    head.resize(filled);
    bool mark = false;
    Order order = utf32Order(reinterpret_cast<const unsigned char*>(head.data()), head.size(), mark);
    if (order == Order::none)
        return ParserInput{std::make_unique<ReplayStream>(std::move(head), std::move(*stream)), parseOptions};
    // A byte order mark is not passed on, but a '<' found in its place belongs to the document and
    // must be replayed.
    if (mark) head.clear();
    auto replayed = std::make_unique<ReplayStream>(std::move(head), std::move(*stream));
    return ParserInput{std::make_unique<Utf32Decoder>(std::move(replayed), order), parseOptions | XML_PARSE_IGNORE_ENC};
}

}  // namespace feedbib::xml
