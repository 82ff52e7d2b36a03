// The shown text is the rendered text of htmlToText, from the same parse,
// walk and safety bound, with what a listener to the walk noted on the
// way: where the walk enters or leaves an element that styles its content,
// where paragraphs end and lines break, and what <cite> elements hold.
// The styled readings lay the text out as one paragraph; since every
// reading comes from the one walk, they all show the same words.
#include "html/shown_text.hpp"

#include "foreign_content_guard.hpp"
#include "html_readings.hpp"
#include "parsed_fragment.hpp"
#include "rendering_walk.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

namespace feedbib::html {

using text::StyledText;
using text::StyledRun;
using text::plain;
using text::italic;
using text::bold;
using text::subscript;
using text::superscript;

namespace {

using StyleChange = ShownText::StyleChange;
using Span = ShownText::Span;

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

// The sign that a glyph image of ScienceDirect's draws, by the entity name
// its address ends in (".../shared-assets/16/entities/sbnd"): the bonds of
// chemical formulas; empty for any other image.
std::string_view glyphSign(std::string_view source) {
    struct Glyph {
        std::string_view entity;
        std::string_view sign;
    };
    static constexpr Glyph glyphs[] = {
        {"sbnd", "\u2013"},  // a single bond: C–H
        {"dbnd", "="},       // a double bond
        {"tbnd", "\u2261"},  // a triple bond
    };
    std::size_t slash = source.rfind('/');
    if (slash == std::string_view::npos || source.substr(0, slash).find("/entities") == std::string_view::npos) return {};
    std::string_view entity = source.substr(slash + 1);
    for (const Glyph& glyph : glyphs)
        if (entity == glyph.entity) return glyph.sign;
    return {};
}

bool isHtml(const GumboElement& element, GumboTag tag) {
    return element.tag == tag && element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

// What the walk passes on its way, as offsets into the rendered text:
// where the styles change, where paragraphs end and lines break, and what
// <cite> elements hold.
class WalkNotes final : public ElementListener {
public:
    explicit WalkNotes(Images images) : images_(images) {}

    void entered(const GumboElement& element, const RenderedTextBuilder& text) override {
        change(element, text, 1);
        if (isHtml(element, GUMBO_TAG_CITE)) openCites_.push_back(text.emittedSize());
    }

    void left(const GumboElement& element, const RenderedTextBuilder& text) override {
        change(element, text, -1);
        if (isHtml(element, GUMBO_TAG_CITE) && !openCites_.empty()) {
            cites_.push_back({openCites_.back(), text.emittedSize()});
            openCites_.pop_back();
        }
        if (isHtml(element, GUMBO_TAG_P)) lineEnds_.push_back(text.emittedSize());
    }

    void lineBreak(const RenderedTextBuilder& text) override { lineEnds_.push_back(text.emittedSize()); }

    std::string imageText(const GumboElement& image) const override {
        if (images_ == Images::unseen) return {};
        if (const GumboAttribute* alt = gumbo_get_attribute(&image.attributes, "alt"); alt != nullptr)
            return alt->value;
        const GumboAttribute* source = gumbo_get_attribute(&image.attributes, "src");
        return source != nullptr ? std::string(glyphSign(source->value)) : std::string();
    }

    std::vector<StyleChange>& styles() { return marks_; }
    std::vector<Span>& cites() { return cites_; }
    // Where paragraphs end and lines break.
    std::vector<std::size_t>& lineEnds() { return lineEnds_; }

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
    std::vector<StyleChange> marks_{{0, plain}};
    std::vector<std::size_t> openCites_;
    std::vector<Span> cites_;
    std::vector<std::size_t> lineEnds_;
    Images images_;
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

// Reads the numbers of an encoded reading, each followed by a comma.
class NumberReader {
public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    bool next(std::size_t& value) {
        auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), value);
        if (error != std::errc() || end == text_.data() + text_.size() || *end != ',') return false;
        text_.remove_prefix(static_cast<std::size_t>(end + 1 - text_.data()));
        return true;
    }

    std::string_view rest() const { return text_; }

private:
    std::string_view text_;
};

}  // namespace

// Builds readings, and turns them into one string and back for the trip
// from the child process that reads risky markup.
struct ShownTextParts {
    static ShownText plainText(std::string text) {
        ShownText shown;
        shown.text_ = std::move(text);
        shown.styles_ = {{0, plain}};
        return shown;
    }

    static std::optional<ShownText> parsed(std::string_view html, Images images) {
        std::optional<ParsedFragment> fragment = ParsedFragment::parse(html);
        if (!fragment) return std::nullopt;
        WalkNotes notes(images);
        ShownText shown;
        shown.text_ = renderTree(fragment->root(), &notes);
        shown.styles_ = std::move(notes.styles());
        shown.cites_ = std::move(notes.cites());
        std::vector<std::size_t>& lineEnds = notes.lineEnds();
        if (fragment->restoresCharacters()) restore(*fragment, shown, lineEnds);
        std::size_t firstBreak = shown.text_.find('\n');
        shown.firstLineEndsParagraph_ = firstBreak != std::string::npos &&
                                        std::find(lineEnds.begin(), lineEnds.end(), firstBreak) != lineEnds.end();
        return shown;
    }

    // Turns the stand-ins of the parse back into their characters, a piece
    // between two noted offsets at a time, and moves the offsets with the
    // text.
    static void restore(const ParsedFragment& fragment, ShownText& shown, std::vector<std::size_t>& lineEnds) {
        std::vector<std::size_t*> offsets;
        for (std::size_t& end : lineEnds) offsets.push_back(&end);
        for (StyleChange& change : shown.styles_) offsets.push_back(&change.at);
        for (Span& span : shown.cites_) {
            offsets.push_back(&span.begin);
            offsets.push_back(&span.end);
        }
        std::sort(offsets.begin(), offsets.end(), [](const std::size_t* a, const std::size_t* b) { return *a < *b; });
        const std::string& text = shown.text_;
        std::string restored;
        std::size_t done = 0;
        for (std::size_t* offset : offsets) {
            std::size_t at = std::min(*offset, text.size());
            if (at > done) {
                std::string piece = text.substr(done, at - done);
                fragment.restoreCharacters(piece);
                restored += piece;
                done = at;
            }
            *offset = restored.size();
        }
        std::string piece = text.substr(done);
        fragment.restoreCharacters(piece);
        restored += piece;
        shown.text_ = std::move(restored);
    }

    // The reading as the flag of the first line, the style changes and the
    // cite spans, each number followed by a comma, then the text.
    static std::string encoded(const ShownText& shown) {
        std::string out = shown.firstLineEndsParagraph_ ? "1," : "0,";
        out += std::to_string(shown.styles_.size()) + ',';
        for (const StyleChange& change : shown.styles_)
            out += std::to_string(change.at) + ',' + std::to_string(change.styles) + ',';
        out += std::to_string(shown.cites_.size()) + ',';
        for (const Span& span : shown.cites_) out += std::to_string(span.begin) + ',' + std::to_string(span.end) + ',';
        out += shown.text_;
        return out;
    }

    static std::optional<std::string> encodedParse(std::string_view html, Images images) {
        std::optional<ShownText> shown = parsed(html, images);
        if (!shown) return std::nullopt;
        return encoded(*shown);
    }

    static std::optional<std::string> encodedParseUnseen(std::string_view html) {
        return encodedParse(html, Images::unseen);
    }

    static std::optional<std::string> encodedParseAsText(std::string_view html) {
        return encodedParse(html, Images::asText);
    }

    static std::optional<ShownText> decoded(std::string_view encoding) {
        NumberReader numbers(encoding);
        ShownText shown;
        std::size_t flag = 0, count = 0;
        if (!numbers.next(flag) || flag > 1 || !numbers.next(count) || count == 0 || count > encoding.size())
            return std::nullopt;
        shown.firstLineEndsParagraph_ = flag == 1;
        for (std::size_t i = 0; i < count; ++i) {
            StyleChange change{};
            std::size_t styles = 0;
            if (!numbers.next(change.at) || !numbers.next(styles)) return std::nullopt;
            change.styles = static_cast<unsigned>(styles);
            shown.styles_.push_back(change);
        }
        if (!numbers.next(count) || count > encoding.size()) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i) {
            Span span{};
            if (!numbers.next(span.begin) || !numbers.next(span.end)) return std::nullopt;
            shown.cites_.push_back(span);
        }
        shown.text_ = numbers.rest();
        std::size_t size = shown.text_.size();
        for (std::size_t i = 0; i < shown.styles_.size(); ++i)
            if (shown.styles_[i].at > size || (i > 0 && shown.styles_[i].at < shown.styles_[i - 1].at))
                return std::nullopt;
        for (const Span& span : shown.cites_)
            if (span.begin > span.end || span.end > size) return std::nullopt;
        return shown;
    }
};

std::optional<ShownText> ShownText::read(std::string_view html, Images images) {
    if (std::optional<std::string> plainText = plainTextFastPath(html))
        return ShownTextParts::plainText(std::move(*plainText));
    if (!ForeignContentGuard::needsChild(html)) return ShownTextParts::parsed(html, images);
    static ForeignContentGuard unseen(ShownTextParts::encodedParseUnseen);
    static ForeignContentGuard asText(ShownTextParts::encodedParseAsText);
    std::optional<std::string> encoding = (images == Images::asText ? asText : unseen).readInChild(html);
    if (!encoding) return std::nullopt;
    return ShownTextParts::decoded(*encoding);
}

StyledText ShownText::styled(std::size_t offset) const { return styled({{offset, text_.size()}}); }

StyledText ShownText::styled(const std::vector<std::pair<std::size_t, std::size_t>>& spans) const {
    ParagraphBuilder paragraph;
    std::string_view text = text_;
    for (std::size_t s = 0; s < spans.size(); ++s) {
        if (s > 0) paragraph.append("\n", plain);
        auto [from, to] = spans[s];
        to = std::min(to, text.size());
        for (std::size_t i = 0; i < styles_.size(); ++i) {
            std::size_t begin = std::max(styles_[i].at, from);
            std::size_t end = std::min(i + 1 < styles_.size() ? styles_[i + 1].at : text.size(), to);
            if (begin < end) paragraph.append(text.substr(begin, end - begin), styles_[i].styles);
        }
    }
    return paragraph.finish();
}

bool ShownText::cited(std::size_t begin, std::size_t end) const {
    return std::any_of(cites_.begin(), cites_.end(),
                       [&](const Span& span) { return span.begin <= begin && end <= span.end; });
}

}  // namespace feedbib::html
