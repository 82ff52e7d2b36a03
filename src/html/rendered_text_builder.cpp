/*
 * Writes words at once but only remembers a space or required breaks until text follows, so those
 * still pending at the end are never written. The flags persist between calls, which is how white
 * space split over several elements collapses to one blank. Methods that write text first settle
 * the pending space, by writing or dropping it, and then go through emit, which settles the
 * breaks.
 */
#include "rendered_text_builder.hpp"

#include "text/text.hpp"

#include <algorithm>
#include <cstring>

namespace feedbib::html {
namespace {

// The white space that CSS collapses: space, tab, line feed (a segment
// break) and carriage return, which renders as a space.
constexpr bool isCollapsible(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr std::string_view zeroWidthSpace = "\xE2\x80\x8B";

bool startsWithZeroWidthSpace(std::string_view s) { return s.substr(0, 3) == zeroWidthSpace; }
bool endsWithZeroWidthSpace(std::string_view s) {
    return s.size() >= 3 && s.substr(s.size() - 3) == zeroWidthSpace;
}

// The mathematical italic form of a Latin or Greek letter (Unicode's
// Mathematical Alphanumeric Symbols), or the character itself.
char32_t mathItalic(char32_t c) {
    if (c >= 'A' && c <= 'Z') return 0x1D434 + (c - 'A');
    // Must precede the range test: Unicode leaves 0x1D44E + 7 = 0x1D455 unassigned and has the
    // italic h at 0x210E.
    if (c == 'h') return 0x210E;
    if (c >= 'a' && c <= 'z') return 0x1D44E + (c - 'a');
    if (c == 0x131) return 0x1D6A4;
    if (c == 0x237) return 0x1D6A5;
    // 0x3A2 is unassigned; its slot, 0x1D6E2 + 0x11 = 0x1D6F3, belongs to 0x3F4 below.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return 0x1D6E2 + (c - 0x391);
    if (c == 0x3F4) return 0x1D6F3;
    if (c == 0x2207) return 0x1D6FB;
    if (c >= 0x3B1 && c <= 0x3C9) return 0x1D6FC + (c - 0x3B1);
    switch (c) {
    case 0x2202: return 0x1D715;
    case 0x3F5: return 0x1D716;
    case 0x3D1: return 0x1D717;
    case 0x3F0: return 0x1D718;
    case 0x3D5: return 0x1D719;
    case 0x3F1: return 0x1D71A;
    case 0x3D6: return 0x1D71B;
    default: return c;
    }
}

}  // namespace

void RenderedTextBuilder::emit(std::string_view text) {
    if (breaks_ > 0) {
        if (!out_.empty()) out_.append(static_cast<std::size_t>(breaks_), '\n');
        breaks_ = 0;
    }
    out_ += text;
}

// A run of collapsible white space becomes one space, unless it holds a
// segment break next to a zero width space, where the break vanishes.
void RenderedTextBuilder::flushSpace(bool nextIsZeroWidthSpace) {
    if (!spacePending_) return;
    if (!(spaceHasSegmentBreak_ && (lastZeroWidthSpace_ || nextIsZeroWidthSpace))) emit(" ");
    spacePending_ = false;
    spaceHasSegmentBreak_ = false;
}

void RenderedTextBuilder::appendCollapsed(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        if (isCollapsible(static_cast<unsigned char>(text[i]))) {
            bool segmentBreak = false;
            for (; j < n && isCollapsible(static_cast<unsigned char>(text[j])); ++j)
                segmentBreak |= text[j] == '\n';
            // White space at the start of a line is dropped. Elsewhere it waits, so "a " and " b"
            // from two calls give "a b".
            if (!lineStart_) {
                spacePending_ = true;
                spaceHasSegmentBreak_ |= segmentBreak;
            }
        } else {
            while (j < n && !isCollapsible(static_cast<unsigned char>(text[j]))) ++j;
            std::string_view word = text.substr(i, j - i);
            // Runs before lastZeroWidthSpace_ is updated, because it needs the end of the word
            // before the space as well as the start of this one.
            flushSpace(startsWithZeroWidthSpace(word));
            emit(word);
            lastZeroWidthSpace_ = endsWithZeroWidthSpace(word);
            lineStart_ = false;
        }
        i = j;
    }
}

void RenderedTextBuilder::appendPreserved(std::string_view text) {
    // An empty text must neither settle a pending space nor count as content on the line.
    if (text.empty()) return;
    flushSpace(false);
    emit(text);
    lastZeroWidthSpace_ = endsWithZeroWidthSpace(text);
    lineStart_ = false;
}

void RenderedTextBuilder::appendMathItalic(std::string_view character) {
    // Malformed input is not mapped to italic. Otherwise only the first character is read, so the
    // caller has to pass exactly one.
    if (text::utf8SequenceLength(character) == 0) return appendCollapsed(character);
    std::string italic;
    text::appendUtf8(italic, mathItalic(text::decodeAt(character, 0).value));
    appendCollapsed(italic);
}

void RenderedTextBuilder::atomicInline() {
    // Writing the space now lets one after the atomic count too: "a ", atomic, " b" gives two
    // spaces between the letters.
    flushSpace(false);
    lineStart_ = false;
    lastZeroWidthSpace_ = false;
}

void RenderedTextBuilder::beginAtomic() {
    flushSpace(false);
    // The inside starts like a new line, so its leading white space is dropped.
    lineStart_ = true;
    lastZeroWidthSpace_ = false;
}

void RenderedTextBuilder::endAtomic() {
    spacePending_ = false;
    spaceHasSegmentBreak_ = false;
    // Unlike in endLine, the outer line goes on, so white space after the atomic is kept.
    lineStart_ = false;
    lastZeroWidthSpace_ = false;
}

void RenderedTextBuilder::endLine() {
    spacePending_ = false;
    spaceHasSegmentBreak_ = false;
    lineStart_ = true;
    lastZeroWidthSpace_ = false;
}

void RenderedTextBuilder::lineFeed() {
    endLine();
    emit("\n");
}

void RenderedTextBuilder::requireBreaks(int count) {
    endLine();
    // Neighbouring requests merge into the largest: 2 then 1 leaves 2.
    if (!out_.empty()) breaks_ = std::max(breaks_, count);
}

void RenderedTextBuilder::appendSeparator(char separator) {
    endLine();
    emit(std::string_view(&separator, 1));
}

std::string RenderedTextBuilder::finish() {
    std::string text = std::move(out_);
    *this = RenderedTextBuilder();
    return text;
}

bool singleCodePoint(std::string_view text) {
    // A malformed start gives length 0, which cannot equal the size of a non-empty text.
    return !text.empty() && text::utf8SequenceLength(text) == text.size();
}

}  // namespace feedbib::html
