// Markup read once for every reading a citation makes of it: the plain text
// a browser shows (what htmlToText gives), the same words as styled runs
// (what htmlToStyledText gives), from the start or from any place on, how
// the first line ends, and which text <cite> elements show. Relies on
// gumbo, behind the same parse and safety bound as htmlToText; nothing of
// it is visible here.
#pragma once

#include "html/styled_text.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::html {

class ShownText {
public:
    // The UTF-8 markup, parsed once. Nothing when it cannot be read.
    static std::optional<ShownText> read(std::string_view html, Images images = Images::unseen);

    // The plain text, as htmlToText gives it.
    const std::string& text() const { return text_; }

    // The text from `offset` on (a byte offset into text() at the start of
    // a character) as one paragraph of styled runs, laid out as
    // htmlToStyledText lays out the whole: from 0, what it gives.
    text::StyledText styled(std::size_t offset = 0) const;

    // The text between `begin` and `end` of each span (byte offsets into
    // text(), in order, at the starts of characters), as one paragraph of
    // styled runs: a blank stands where one span ends and the next begins.
    text::StyledText styled(const std::vector<std::pair<std::size_t, std::size_t>>& spans) const;

    // True when the text has more than one line and its first line ends
    // where a paragraph (<p>) ends or at a line break (<br>), not at the
    // edge of another block.
    bool firstLineEndsParagraph() const { return firstLineEndsParagraph_; }

    // True when the text from `begin` to `end` of text() lies within what
    // one <cite> element shows.
    bool cited(std::size_t begin, std::size_t end) const;

    // Where the styles change: from `at` on, up to the next change.
    struct StyleChange {
        std::size_t at;
        unsigned styles;
    };
    // The text a <cite> element shows, from `begin` to `end`.
    struct Span {
        std::size_t begin, end;
    };

private:
    friend struct ShownTextParts;

    std::string text_;
    std::vector<StyleChange> styles_;  // the first at 0
    std::vector<Span> cites_;
    bool firstLineEndsParagraph_ = false;
};

}  // namespace feedbib::html
