/*
 * Passes a document through and overwrites quotes and ']' inside the comments and processing
 * instructions of its internal subset. read() lets step() go over each byte in the caller's
 * buffer. The state lives between reads, so a comment may span several. Once the subset has ended,
 * or it is clear that there is none, the state is done and the rest goes through untouched.
 */
#include "subset_filter.hpp"

namespace feedbib::xml {

namespace {

// One byte replaces one byte, so lengths, lines and columns stay as they were. This one opens or
// closes nothing inside a comment or an instruction.
constexpr char standIn = '!';

bool isHidden(char c) { return c == '\'' || c == '"' || c == ']'; }

}  // namespace

Result<std::size_t> SubsetFilter::read(char* buffer, std::size_t size) {
    Result<std::size_t> n = stream_->read(buffer, size);
    if (!n) return n;
    // The bytes are changed in place and their number is not, so the stream's own result is
    // returned.
    for (std::size_t i = 0; i < *n && state_ != State::done; ++i) step(buffer[i]);
    return n;
}

void SubsetFilter::step(char& c) {
    // The end of a comment or processing instruction: two dashes or a
    // question mark, then '>'.
    auto closes = [&](char mark, int needed, State after) {
        // The run is compared before it is reset, so the '>' of "-->" still finds the two dashes
        // before it.
        if (c == '>' && run_ >= needed) {
            state_ = after;
            run_ = 0;
            return;
        }
        run_ = c == mark ? run_ + 1 : 0;
    };
    // A literal in a declaration, or its end.
    auto quoted = [&](State after) {
        if (quote_ != 0) {
            if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
            quote_ = c;
        } else if (c == '>') {
            state_ = after;
        }
    };
    switch (state_) {
    case State::start:
        // A document that begins with a zero byte or a byte order mark of
        // UTF-16 or UTF-32 is not in an encoding that has ASCII in it.
        if (c == '\0' || c == '\xFE' || c == '\xFF') {
            state_ = State::done;
            return;
        }
        // The first byte is not lost: it falls through and may itself be the '<' of the first tag.
        state_ = State::text;
        [[fallthrough]];
    case State::text:
        if (c == '<') state_ = State::lessThan;
        return;
    case State::lessThan:
        run_ = 0;
        if (c == '?') state_ = State::instruction;
        else if (c == '!') state_ = State::bang;
        else state_ = State::done;  // the root element: no internal subset
        return;
    case State::instruction:
        closes('?', 1, State::text);
        return;
    case State::bang:
        if (c == '-') state_ = State::bangDash;
        else if (c == 'D') state_ = State::doctype;
        else state_ = State::declaration;
        return;
    case State::bangDash:
        state_ = c == '-' ? State::comment : State::declaration;
        return;
    case State::comment:
        closes('-', 2, State::text);
        return;
    case State::declaration:
        if (c == '>') state_ = State::text;
        return;
    case State::doctype:
        // Only a bracket outside quotes opens the subset, so one in a system identifier such as
        // "a[b.dtd" does not. A '>' outside quotes comes first when there is no subset, and ends
        // the work.
        if (quote_ == 0 && c == '[') {
            state_ = State::subset;
            return;
        }
        quoted(State::done);
        return;
    case State::subset:
        // A ']' in a literal does not come here, because declarations have a state of their own
        // that follows their quotes.
        if (c == '<') state_ = State::subsetLessThan;
        else if (c == ']') state_ = State::done;
        return;
    case State::subsetLessThan:
        run_ = 0;
        if (c == '?') state_ = State::subsetInstruction;
        else if (c == '!') state_ = State::subsetBang;
        else state_ = State::subset;
        return;
    case State::subsetBang:
        if (c == '-') {
            state_ = State::subsetBangDash;
            return;
        }
        // The byte after "<!" already belongs to the declaration, so it is passed to quoted() at
        // once; a quote or '>' there would otherwise be missed.
        state_ = State::subsetDeclaration;
        quoted(State::subset);
        return;
    case State::subsetBangDash:
        if (c == '-') {
            state_ = State::subsetComment;
            return;
        }
        state_ = State::subsetDeclaration;
        quoted(State::subset);
        return;
    case State::subsetDeclaration:
        quoted(State::subset);
        return;
    case State::subsetComment:
        closes('-', 2, State::subset);
        // "<!-- don't ] -->" becomes "<!-- don!t ! -->". Dashes and '>' are left as they are, so
        // the comment ends where it did.
        if (state_ == State::subsetComment && isHidden(c)) c = standIn;
        return;
    case State::subsetInstruction:
        closes('?', 1, State::subset);
        if (state_ == State::subsetInstruction && isHidden(c)) c = standIn;
        return;
    case State::done:
        return;
    }
}

}  // namespace feedbib::xml
