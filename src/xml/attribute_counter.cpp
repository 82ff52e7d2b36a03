/*
 * Follows an XML document piece by piece and stops it once it goes past a bound. feed() settles
 * from the first two bytes how wide a character is, then passes everything to feedBytes(),
 * directly or through feedCodeUnits(), which narrows UTF-16 to one byte a code unit. feedBytes()
 * runs through text, start tags and end tags itself, and gives the other bytes to step() one at a
 * time. Where it stands is kept in members between calls, so a tag or a comment may be cut
 * anywhere between two pieces. The first bound passed stays in excess_, and with it the count
 * ends.
 */
#include "attribute_counter.hpp"

#include <cstring>
#include <string>

namespace feedbib::xml {

// Once a bound is passed, every later call gives false without looking at its bytes. The pieces
// must come in document order, from the first byte on.
bool AttributeCounter::feed(const char* data, std::size_t size) {
    if (excess_ != Excess::none) return false;
    if (width_ == Width::unknown) {
        if (size == 0) return true;
        // Two bytes are needed to tell the width, so a first piece of one byte is held in pending_
        // and the decision waits for the next piece.
        if (!hasPending_ && size == 1) {
            pending_ = static_cast<unsigned char>(data[0]);
            hasPending_ = true;
            return true;
        }
        // The pair is the held byte and data[0], or else data[0] and data[1]. The bytes 3C 00 are
        // a '<' in little endian and 00 3C one in big endian, while 3C 3F ("<?") means single
        // bytes.
        auto first = hasPending_ ? pending_ : static_cast<unsigned char>(data[0]);
        auto second = static_cast<unsigned char>(hasPending_ ? data[0] : data[1]);
        if ((first == 0xFF && second == 0xFE) || (first == '<' && second == 0)) width_ = Width::utf16LittleEndian;
        else if ((first == 0xFE && second == 0xFF) || (first == 0 && second == '<')) width_ = Width::utf16BigEndian;
        else width_ = Width::bytes;
        // The held byte was not yet counted, so it goes in ahead of this piece. For UTF-16 it
        // stays in pending_ instead, where feedCodeUnits() takes it as the first half of a code
        // unit.
        if (width_ == Width::bytes && hasPending_) {
            hasPending_ = false;
            const char held = static_cast<char>(pending_);
            if (!feedBytes(&held, 1)) return false;
        }
    }
    return width_ == Width::bytes ? feedBytes(data, size) : feedCodeUnits(data, size);
}

// Pairs up the bytes, beginning with one left over from the piece before. Five bytes after a held
// one make three code units, which is the size / 2 + 1 reserved; an odd last byte waits in
// pending_.
bool AttributeCounter::feedCodeUnits(const char* data, std::size_t size) {
    std::string narrow;
    narrow.reserve(size / 2 + 1);
    const bool little = width_ == Width::utf16LittleEndian;
    for (std::size_t i = 0; i < size; ++i) {
        auto byte = static_cast<unsigned char>(data[i]);
        if (!hasPending_) {
            pending_ = byte;
            hasPending_ = true;
            continue;
        }
        hasPending_ = false;
        // Both halves count: U+263C comes as 3C 26 in little endian, and its low byte alone would
        // pass for a '<'. Its high byte, 0x26, is not zero, so it becomes '\x80'.
        unsigned low = little ? pending_ : byte;
        unsigned high = little ? byte : pending_;
        // Anything beyond ASCII is text to the watch.
        narrow += high == 0 && low < 0x80 ? static_cast<char>(low) : '\x80';
    }
    return feedBytes(narrow.data(), narrow.size());
}

bool AttributeCounter::feedBytes(const char* data, std::size_t size) {
    const char* end = data + size;
    // Adds the bytes from `from` to the length of the start tag being read.
    auto lengthen = [&](const char* from, const char* to) {
        // The length is added before it is compared, and a tag of exactly maxStartTagBytes still
        // passes.
        length_ += static_cast<std::size_t>(to - from);
        if (length_ > maxStartTagBytes) excess_ = Excess::startTagBytes;
        return excess_ == Excess::none;
    };
    while (data < end) {
        auto left = static_cast<std::size_t>(end - data);
        // Text, quoted values, end tags and the rest of a start tag are
        // most of the bytes: they are skipped in tight loops.
        if (state_ == State::text) {
            const void* open = std::memchr(data, '<', left);
            if (open == nullptr) return true;
            data = static_cast<const char*>(open) + 1;
            state_ = State::lessThan;
        } else if (state_ == State::startTag && quote_ != 0) {
            // Inside a value only the same quote matters, so an '=' or '>' there neither counts as
            // an attribute nor ends the tag. Without a closing quote the whole rest of the piece
            // is counted, and quote_ stays set for the next one.
            const void* close = std::memchr(data, quote_, left);
            const char* after = close == nullptr ? end : static_cast<const char*>(close) + 1;
            if (!lengthen(data, after)) return false;
            data = after;
            if (close != nullptr) quote_ = 0;
        } else if (state_ == State::startTag) {
            const char* from = data;
            while (data < end && *data != '"' && *data != '\'' && *data != '=' && *data != '>') ++data;
            // The byte that stopped the scan is taken and counted with those before it. If the
            // piece ended first, the tag goes on in the next piece with its length so far.
            bool found = data < end;
            if (found) ++data;
            if (!lengthen(from, data)) return false;
            if (!found) return true;
            char c = data[-1];
            if (c == '>') {
                if (!endStartTag()) return false;
            } else if (c == '=') ++attributes_;
            else quote_ = c;
            // An attribute is counted at its '=', so the 1001st is refused there, before its value
            // is read or the tag has ended.
            if (attributes_ > maxAttributes) {
                excess_ = Excess::attributes;
                return false;
            }
        } else if (state_ == State::endTag) {
            const void* close = std::memchr(data, '>', left);
            if (close == nullptr) return true;
            data = static_cast<const char*>(close) + 1;
            state_ = State::text;
        } else {
            // Each byte is counted before step() sees it, so a section that never closes is still
            // stopped at the bound. step() takes every byte in this state, so none is counted
            // twice.
            if (state_ == State::cdata && ++length_ > maxCdataBytes) {
                excess_ = Excess::cdataBytes;
                return false;
            }
            // A byte that takes the watch into a new state is looked at
            // again there, and counted once, when it is taken.
            const bool doctype = inDoctype();
            // step() has changed the state without taking the byte, so the loop comes round with
            // data unmoved.
            if (!step(*data)) continue;
            ++data;
            // `doctype` was read before the step, so the '>' that ends the declaration is counted
            // too, though the state is already text by then.
            if (doctype && ++length_ > maxDoctypeBytes) {
                excess_ = Excess::doctypeBytes;
                return false;
            }
        }
    }
    return true;
}

bool AttributeCounter::endStartTag() {
    state_ = State::text;
    auto n = static_cast<std::uint64_t>(attributes_);
    // Four attributes make 4 * 3 / 2 = 6 pairs. A tag with 1000 makes 499500, so twenty such tags
    // pass with 9990000 and the next one goes past the bound. The sum is never reset between tags.
    pairs_ += n * (n - (n > 0 ? 1 : 0)) / 2;
    if (pairs_ > maxAttributePairs) {
        excess_ = Excess::attributePairs;
        return false;
    }
    return true;
}

bool AttributeCounter::inDoctype() const {
    switch (state_) {
    case State::doctype: case State::doctypeLessThan: case State::doctypeBang: case State::doctypeBangDash:
    case State::doctypeComment: case State::doctypeInstruction:
        return true;
    default:
        return false;
    }
}

bool AttributeCounter::step(char c) {
    // The end of a comment, CDATA section or processing instruction: a run
    // of `mark` (two dashes, two brackets, one question mark) and '>'.
    auto closes = [&](char mark, int needed, State after) {
        // A longer run closes as well: "]]]>" ends a CDATA section with run_ at 3. Since run_ is a
        // member, the marks may end one piece and the '>' begin the next.
        if (c == mark) {
            ++run_;
        } else if (c == '>' && run_ >= needed) {
            state_ = after;
            run_ = 0;
        } else {
            run_ = 0;
        }
        return true;
    };
    switch (state_) {
    case State::text:
        return true;
    case State::lessThan:
        // The run starts after the opening marks, so the '?' of "<?>" or the dashes of "<!-->" do
        // not serve as the closing ones too.
        run_ = 0;
        if (c == '!') state_ = State::bang;
        else if (c == '?') state_ = State::instruction;
        else if (c == '/') state_ = State::endTag;
        else {
            state_ = State::startTag;
            quote_ = 0;
            attributes_ = 0;
            length_ = 1;  // the '<'
            return false;
        }
        return true;
    case State::bang:
        if (c == '-') state_ = State::bangDash;
        else if (c == '[') {
            state_ = State::cdata;
            // The '[' is counted here already, because feedBytes() adds to length_ only from the
            // next byte on.
            length_ = 3;  // "<!["
        }
        else {
            state_ = State::doctype;
            quote_ = 0;
            subsetDepth_ = 0;
            length_ = 2;  // "<!"
            return false;
        }
        return true;
    case State::bangDash:
        if (c == '-') {
            state_ = State::comment;
            return true;
        }
        state_ = State::doctype;
        quote_ = 0;
        subsetDepth_ = 0;
        length_ = 3;  // "<!-"
        return false;
    case State::comment:
        return closes('-', 2, State::text);
    case State::cdata:
        return closes(']', 2, State::text);
    case State::instruction:
        return closes('?', 1, State::text);
    case State::endTag:
        if (c == '>') state_ = State::text;
        return true;
    case State::startTag:
        if (quote_ != 0) {
            if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '=') {
            ++attributes_;
        } else if (c == '>') {
            state_ = State::text;
        }
        return true;
    case State::doctype:
        if (quote_ != 0) {
            if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '[') {
            // Declarations in the subset have a '>' of their own, so only one outside the brackets
            // ends the whole. In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first '>' comes at depth 1
            // and is passed over, the second at depth 0.
            ++subsetDepth_;
        } else if (c == ']') {
            --subsetDepth_;
        } else if (c == '<' && subsetDepth_ > 0) {
            state_ = State::doctypeLessThan;
        } else if (c == '>' && subsetDepth_ <= 0) {
            state_ = State::text;
        }
        return true;
    // Comments and instructions in the subset are told apart because an apostrophe in one must not
    // open a literal, which would hide the ']' and '>' that follow.
    case State::doctypeLessThan:
        run_ = 0;
        if (c == '!') state_ = State::doctypeBang;
        else if (c == '?') state_ = State::doctypeInstruction;
        else {
            state_ = State::doctype;
            return false;
        }
        return true;
    case State::doctypeBang:
        // Any byte but a dash goes back to the declaration and is looked at again there, since it
        // may be a quote or a '>'.
        state_ = c == '-' ? State::doctypeBangDash : State::doctype;
        return c == '-';
    case State::doctypeBangDash:
        state_ = c == '-' ? State::doctypeComment : State::doctype;
        return c == '-';
    case State::doctypeComment:
        return closes('-', 2, State::doctype);
    case State::doctypeInstruction:
        return closes('?', 1, State::doctype);
    }
    return true;
}

}  // namespace feedbib::xml
