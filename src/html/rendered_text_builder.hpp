// The rendered-text builder behind htmlToText: collapses white space as CSS
// white-space: normal does across element boundaries, keeps it where it is
// preformatted, and merges the required line breaks that boxes ask for into
// the largest of each run, dropping those at either end. Relies only on the
// standard library; the caller walks the markup and says what it meets.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::html {

class RenderedTextBuilder {
public:
    // Text of a box with white-space: normal.
    void appendCollapsed(std::string_view text);
    // Text of a box with white-space: pre, kept as it is.
    void appendPreserved(std::string_view text);
    // One character (UTF-8) shown in mathematical italic where it has a form.
    void appendMathItalic(std::string_view character);
    // An atomic inline with nothing to show (an image, a form control): it
    // keeps the spaces on both sides of it from collapsing into one.
    void atomicInline();
    // An atomic inline with its own lines inside (a button, a formula).
    void beginAtomic();
    void endAtomic();
    // A forced line break: '\n', the line's trailing space dropped.
    void lineFeed();
    // The current line ends here (a block or cell edge) without a break.
    void endLine();
    // A required line break count at a block edge.
    void requireBreaks(int count);
    // A tab between table cells or a line feed between rows.
    void appendSeparator(char separator);
    // The length of the text given so far: white space and line breaks
    // still pending are not in it yet, and go to whatever text follows.
    std::size_t emittedSize() const { return out_.size(); }
    // The text; the builder is left empty.
    std::string finish();

private:
    void emit(std::string_view text);
    void flushSpace(bool nextIsZeroWidthSpace);

    std::string out_;
    int breaks_ = 0;
    bool lineStart_ = true;
    bool spacePending_ = false;
    bool spaceHasSegmentBreak_ = false;
    bool lastZeroWidthSpace_ = false;
};

// Whether the UTF-8 text is exactly one code point.
bool singleCodePoint(std::string_view text);

}  // namespace feedbib::html
