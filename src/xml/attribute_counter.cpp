#include "attribute_counter.hpp"

#include <cstring>

namespace feedbib::platform {

bool AttributeCounter::feed(const char* data, std::size_t size) {
    const char* end = data + size;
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
            const void* close = std::memchr(data, quote_, left);
            if (close == nullptr) return true;
            data = static_cast<const char*>(close) + 1;
            quote_ = 0;
        } else if (state_ == State::startTag) {
            while (data < end && *data != '"' && *data != '\'' && *data != '=' && *data != '>') ++data;
            if (data == end) return true;
            char c = *data++;
            if (c == '>') state_ = State::text;
            else if (c == '=') ++attributes_;
            else quote_ = c;
            if (attributes_ > maxAttributes) return false;
        } else if (state_ == State::endTag) {
            const void* close = std::memchr(data, '>', left);
            if (close == nullptr) return true;
            data = static_cast<const char*>(close) + 1;
            state_ = State::text;
        } else if (step(*data)) {
            ++data;
        }
    }
    return true;
}

bool AttributeCounter::step(char c) {
    // The end of a comment, CDATA section or processing instruction: a run
    // of `mark` (two dashes, two brackets, one question mark) and '>'.
    auto closes = [&](char mark, int needed, State after) {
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
        run_ = 0;
        if (c == '!') state_ = State::bang;
        else if (c == '?') state_ = State::instruction;
        else if (c == '/') state_ = State::endTag;
        else {
            state_ = State::startTag;
            quote_ = 0;
            attributes_ = 0;
            return false;
        }
        return true;
    case State::bang:
        if (c == '-') state_ = State::bangDash;
        else if (c == '[') state_ = State::cdata;
        else {
            state_ = State::doctype;
            quote_ = 0;
            subsetDepth_ = 0;
            return false;
        }
        return true;
    case State::bangDash:
        state_ = c == '-' ? State::comment : State::doctype;
        return c == '-';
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
            ++subsetDepth_;
        } else if (c == ']') {
            --subsetDepth_;
        } else if (c == '<' && subsetDepth_ > 0) {
            state_ = State::doctypeLessThan;
        } else if (c == '>' && subsetDepth_ <= 0) {
            state_ = State::text;
        }
        return true;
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

}  // namespace feedbib::platform
