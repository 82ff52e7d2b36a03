// Styled text is the rendered text of htmlToText, from the same parse, walk
// and safety bound, cut wherever the walk enters or leaves an element that
// styles its content, then laid out as one paragraph. Since both readings
// share the walk, they show the same words.
#include "html/styled_text.hpp"

#include "foreign_content_guard.hpp"
#include "html_readings.hpp"
#include "parsed_fragment.hpp"
#include "rendering_walk.hpp"

#include <array>
#include <bit>
#include <charconv>

namespace feedbib::html {
namespace {

unsigned styleOf(const GumboElement& element) {
    if (element.tag_namespace != GUMBO_NAMESPACE_HTML) return plain;
    switch (element.tag) {
        case GUMBO_TAG_I:
        case GUMBO_TAG_EM:
            return italic;
        case GUMBO_TAG_B:
        case GUMBO_TAG_STRONG:
            return bold;
        case GUMBO_TAG_SUB:
            return subscript;
        case GUMBO_TAG_SUP:
            return superscript;
        default:
            return plain;
    }
}

// Where the styles change in the rendered text: each mark holds the styles
// from its place on, up to the next mark.
class StyleMarks final : public ElementListener {
public:
    struct Mark {
        std::size_t at;
        unsigned styles;
    };

    void entered(const GumboElement& element, const RenderedTextBuilder& text) override { change(element, text, 1); }
    void left(const GumboElement& element, const RenderedTextBuilder& text) override { change(element, text, -1); }

    const std::vector<Mark>& marks() const { return marks_; }

private:
    void change(const GumboElement& element, const RenderedTextBuilder& text, int step) {
        unsigned style = styleOf(element);
        if (style == plain) return;
        open_[static_cast<std::size_t>(std::countr_zero(style))] += step;
        unsigned styles = plain;
        for (std::size_t i = 0; i < open_.size(); ++i)
            if (open_[i] > 0) styles |= 1u << i;
        std::size_t at = text.emittedSize();
        if (marks_.back().at == at)
            marks_.back().styles = styles;
        else if (marks_.back().styles != styles)
            marks_.push_back({at, styles});
    }

    std::array<int, 4> open_{};  // open elements of each style, by bit
    std::vector<Mark> marks_{{0, plain}};
};

// Runs laid out as one paragraph: each run of white space one blank, none
// at either end, neighbouring runs of the same styles merged. A blank
// takes only the styles of the text on both sides of it and of the white
// space it stands for, so that "a <em>b</em>" keeps it out of the emphasis
// (the rendered text gives a blank to the word after it, past the mark).
class ParagraphBuilder {
public:
    void append(std::string_view text, unsigned styles) {
        for (std::size_t i = 0; i < text.size();) {
            if (isWhiteSpace(text[i])) {
                if (!blankPending_) blankStyles_ = styles;
                blankStyles_ &= styles;
                blankPending_ = true;
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && !isWhiteSpace(text[end])) ++end;
            if (blankPending_ && !runs_.empty()) push(" ", runs_.back().styles & blankStyles_ & styles);
            blankPending_ = false;
            push(text.substr(i, end - i), styles);
            i = end;
        }
    }

    StyledText finish() { return std::move(runs_); }

private:
    // The white space of HTML, the only white space the rendered text holds.
    static bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

    void push(std::string_view text, unsigned styles) {
        if (!runs_.empty() && runs_.back().styles == styles)
            runs_.back().text += text;
        else
            runs_.push_back({std::string(text), styles});
    }

    StyledText runs_;
    bool blankPending_ = false;
    unsigned blankStyles_ = plain;
};

// Styled text as one string, for the trip back from a child process: each
// run as its styles, ',', its length, ':' and its text.
std::string encoded(const StyledText& runs) {
    std::string out;
    for (const StyledRun& run : runs)
        out += std::to_string(run.styles) + ',' + std::to_string(run.text.size()) + ':' + run.text;
    return out;
}

std::optional<StyledText> decoded(std::string_view text) {
    StyledText runs;
    while (!text.empty()) {
        unsigned styles = 0;
        std::size_t length = 0;
        auto [afterStyles, styleError] = std::from_chars(text.data(), text.data() + text.size(), styles);
        if (styleError != std::errc() || afterStyles == text.data() + text.size() || *afterStyles != ',')
            return std::nullopt;
        auto [afterLength, lengthError] = std::from_chars(afterStyles + 1, text.data() + text.size(), length);
        if (lengthError != std::errc() || afterLength == text.data() + text.size() || *afterLength != ':')
            return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(afterLength + 1 - text.data()));
        if (length > text.size()) return std::nullopt;
        runs.push_back({std::string(text.substr(0, length)), styles});
        text.remove_prefix(length);
    }
    return runs;
}

std::optional<std::string> parsedHtmlToEncodedStyledText(std::string_view html) {
    std::optional<ParsedFragment> fragment = ParsedFragment::parse(html);
    if (!fragment) return std::nullopt;
    StyleMarks listener;
    std::string text = renderTree(fragment->root(), &listener);
    const std::vector<StyleMarks::Mark>& marks = listener.marks();
    ParagraphBuilder paragraph;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        std::size_t end = i + 1 < marks.size() ? marks[i + 1].at : text.size();
        std::string piece = text.substr(marks[i].at, end - marks[i].at);
        fragment->restoreCharacters(piece);
        paragraph.append(piece, marks[i].styles);
    }
    return encoded(paragraph.finish());
}

}  // namespace

std::optional<StyledText> htmlToStyledText(std::string_view html) {
    if (std::optional<std::string> plainText = plainTextFastPath(html)) {
        ParagraphBuilder paragraph;
        paragraph.append(*plainText, plain);
        return paragraph.finish();
    }
    static ForeignContentGuard guard(parsedHtmlToEncodedStyledText);
    std::optional<std::string> text = guard.read(html);
    if (!text) return std::nullopt;
    return decoded(*text);
}

}  // namespace feedbib::html
