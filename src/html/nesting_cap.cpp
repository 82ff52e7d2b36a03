#include "nesting_cap.hpp"

#include "text/ascii.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace feedbib::html {

namespace {

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 20> voidElements = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image",
    "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr", "menuitem"};
// Elements whose content is text up to their end tag.
constexpr std::array<std::string_view, 8> rawTextElements = {
    "script", "style", "xmp", "iframe", "noembed", "noframes", "textarea", "title"};
constexpr std::array<std::string_view, 14> formattingElements = {
    "a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"};
// Start tags that close an open paragraph.
constexpr std::array<std::string_view, 34> closesParagraph = {
    "address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
    "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
    "hgroup", "hr", "main", "menu", "nav", "ol", "p", "pre", "section", "summary", "table", "ul"};

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowered(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = text::asciiLower(c);
    return out;
}

// Elements that end the formatting elements opened inside them, open or not.
constexpr std::array<std::string_view, 7> formattingBoundaries = {
    "td", "th", "caption", "marquee", "object", "applet", "template"};

// The parts of a table, which past the cap are dropped rather than written
// empty: an empty row inside a cell would end the cell and the row.
constexpr std::array<std::string_view, 10> tableParts = {
    "table", "caption", "colgroup", "col", "tbody", "thead", "tfoot", "tr", "td", "th"};
// The elements that bound the search for an open paragraph.
constexpr std::array<std::string_view, 10> paragraphScope = {
    "applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "button"};

struct OpenElement {
    std::string name;
    std::size_t formattingBefore;  // the formatting elements active when it opened
};

class Capper {
public:
    explicit Capper(std::string_view html) : html_(html) {}

    std::optional<std::string> run() {
        out_.reserve(html_.size() + html_.size() / 8);
        std::size_t at = 0;
        while (at < html_.size()) {
            std::size_t open = html_.find('<', at);
            if (open == std::string_view::npos) break;
            std::size_t end = tag(open);
            at = end;
        }
        copyTo(html_.size());
        if (!changed_) return std::nullopt;
        return std::move(out_);
    }

private:
    // Copies the markup up to `end` that is not yet in the output.
    // Copies the markup up to `end` that is not yet in the output, but for
    // the attributes of the current tag past the bound.
    void copyTo(std::size_t end) {
        if (cutFrom_ < cutTo_ && copied_ <= cutFrom_ && end >= cutTo_) {
            out_.append(html_.substr(copied_, cutFrom_ - copied_));
            copied_ = cutTo_;
            changed_ = true;
        }
        if (end > copied_) out_.append(html_.substr(copied_, end - copied_));
        copied_ = std::max(copied_, end);
    }
    // Leaves out the markup from `from` to `end`.
    void skip(std::size_t from, std::size_t end) {
        copyTo(from);
        copied_ = end;
        changed_ = true;
    }

    std::size_t find(std::string_view what, std::size_t from) const {
        std::size_t at = html_.find(what, from);
        return at == std::string_view::npos ? html_.size() : at;
    }

    // The end of the attributes of a tag whose name ends at `at`: after
    // its '>', or the end of the markup. `selfClosing` tells whether "/>"
    // ends it.
    std::size_t attributesEnd(std::size_t at, bool& selfClosing, std::size_t& cut) const {
        const std::size_t size = html_.size();
        selfClosing = false;
        cut = 0;
        std::size_t attributes = 0;
        while (at < size) {
            if (attributes == maxTagAttributes && cut == 0) cut = at;
            char c = html_[at];
            if (c == '>') return at + 1;
            if (isSpace(c)) {
                ++at;
                continue;
            }
            if (c == '/') {
                selfClosing = at + 1 < size && html_[at + 1] == '>';
                ++at;
                continue;
            }
            // A name: up to white space, '/', '>' or '=' (a first '=' is
            // part of it).
            ++attributes;
            ++at;
            while (at < size && !isSpace(html_[at]) && html_[at] != '/' && html_[at] != '>' && html_[at] != '=') ++at;
            std::size_t next = at;
            while (next < size && isSpace(html_[next])) ++next;
            if (next >= size || html_[next] != '=') continue;
            at = next + 1;
            while (at < size && isSpace(html_[at])) ++at;
            if (at < size && (html_[at] == '"' || html_[at] == '\'')) {
                std::size_t close = html_.find(html_[at], at + 1);
                at = close == std::string_view::npos ? size : close + 1;
            } else {
                while (at < size && !isSpace(html_[at]) && html_[at] != '>') ++at;
            }
        }
        return size;
    }

    // Reads the markup that starts with the '<' at `open`; returns where
    // the reading goes on.
    std::size_t tag(std::size_t open) {
        std::string_view rest = html_.substr(open);
        if (rest.substr(0, 4) == "<!--") {
            if (rest.substr(4, 1) == ">") return open + 5;
            if (rest.substr(4, 2) == "->") return open + 6;
            std::size_t close = find("-->", open + 4);
            return std::min(close + 3, html_.size());
        }
        if (rest.substr(0, 9) == "<![CDATA[" && foreign_ > 0) return std::min(find("]]>", open + 9) + 3, html_.size());
        if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "<?") return std::min(find(">", open + 2) + 1, html_.size());
        bool isEnd = rest.substr(0, 2) == "</";
        std::size_t nameAt = open + (isEnd ? 2 : 1);
        if (nameAt >= html_.size() || !isAsciiLetter(html_[nameAt])) {
            if (isEnd) return std::min(find(">", nameAt) + 1, html_.size());
            return open + 1;
        }
        std::size_t nameEnd = nameAt;
        while (nameEnd < html_.size() && !isSpace(html_[nameEnd]) && html_[nameEnd] != '/' && html_[nameEnd] != '>')
            ++nameEnd;
        std::string name = lowered(html_.substr(nameAt, nameEnd - nameAt));
        bool selfClosing = false;
        std::size_t cut = 0;
        std::size_t end = attributesEnd(nameEnd, selfClosing, cut);
        cutFrom_ = cutTo_ = 0;
        if (cut != 0 && cut < end) {
            // The attributes past the bound go; the tag keeps its end.
            std::size_t kept = html_[end - 1] != '>' ? end : end - (selfClosing ? 2 : 1);
            if (kept > cut) {
                cutFrom_ = cut;
                cutTo_ = kept;
            }
        }
        tagOpen_ = open;
        std::size_t next = end;
        if (isEnd) endTag(name, open, end);
        else next = startTag(name, open, end, selfClosing);
        // The attributes past the bound go now, if nothing took them yet.
        if (cutFrom_ < cutTo_ && copied_ <= cutFrom_) {
            copyTo(cutFrom_);
            copied_ = cutTo_;
            changed_ = true;
        }
        cutFrom_ = cutTo_ = 0;
        return next;
    }

    std::size_t startTag(const std::string& name, std::size_t open, std::size_t end, bool selfClosing) {
        if (foreign_ == 0) {
            if (isOneOf(name, voidElements)) return end;
            if (name == "plaintext") return html_.size();
            if (isOneOf(name, rawTextElements)) return rawTextEnd(name, end);
        } else if (selfClosing) {
            return end;
        }
        bool formatting = foreign_ == 0 && isOneOf(name, formattingElements);
        if (formatting && activeFormatting_ >= maxOpenFormattingElements) {
            // It would shape no text; its end tag goes too.
            skip(open, end);
            ++droppedFormatting_[formattingIndex(name)];
            return end;
        }
        // Paragraphs, list items and the like that the new element closes.
        if (foreign_ == 0) closeImplied(name);
        if (stack_.size() >= maxMarkupDepth) {
            // Past the cap: the element is kept, holding nothing, and its
            // end tag goes.
            ++emptied_[name];
            if (!boundaryOpen_ && foreign_ == 0) {
                // The tree builder looks through its open elements for a
                // paragraph at most start tags, down to the first element
                // that bounds the search: an applet, which shows as its
                // content, keeps that search short past the cap.
                copyTo(open);
                out_ += "<applet>";
                boundaryOpen_ = true;
                changed_ = true;
            }
            if (isOneOf(name, tableParts)) {
                skip(open, end);
                return end;
            }
            // Right after an empty element of its kind, another one shows
            // nothing more: the parser is spared it.
            std::string kind = plainKind(name, html_.substr(open, end - open));
            if (!kind.empty() && lastEmptiedEnd_ == open && lastEmptied_ == kind) {
                skip(open, end);
                lastEmptiedEnd_ = end;
                return end;
            }
            copyTo(end);
            out_ += "</";
            out_ += name;
            out_ += '>';
            changed_ = true;
            lastEmptied_ = kind;
            lastEmptiedEnd_ = end;
            return end;
        }
        stack_.push_back({name, activeFormatting_});
        if (formatting) ++activeFormatting_;
        if (name == "p") ++openParagraphs_;
        if (name == "svg" || name == "math") ++foreign_;
        return end;
    }

    void closeImplied(const std::string& name) {
        if (openParagraphs_ > 0 && isOneOf(name, closesParagraph)) {
            for (std::size_t i = stack_.size(); i-- > 0;) {
                const std::string& open = stack_[i].name;
                if (open == "p") {
                    while (stack_.size() > i) pop();
                    break;
                }
                if (isOneOf(open, paragraphScope)) break;
            }
        }
        if (stack_.empty()) return;
        const std::string& top = stack_.back().name;
        if ((top == name && (name == "li" || name == "option")) ||
            ((top == "dd" || top == "dt") && (name == "dd" || name == "dt")))
            pop();
    }

    void endTag(const std::string& name, std::size_t open, std::size_t end) {
        if (foreign_ == 0 && isOneOf(name, formattingElements)) {
            std::size_t& dropped = droppedFormatting_[formattingIndex(name)];
            if (dropped > 0) {
                --dropped;
                skip(open, end);
                return;
            }
            // Its end tag takes a formatting element off the list, whether
            // it is still open or was closed by the end of an ancestor.
            if (activeFormatting_ > 0) --activeFormatting_;
        }
        auto emptied = emptied_.find(name);
        if (emptied != emptied_.end() && emptied->second > 0) {
            --emptied->second;
            skip(open, end);
            return;
        }
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].name != name) continue;
            while (stack_.size() > i) pop();
            return;
        }
    }

    void pop() {
        if (boundaryOpen_) {
            // Back within the cap: the applet ends before the tag that
            // closes the element at the cap.
            copyTo(tagOpen_);
            out_ += "</applet>";
            boundaryOpen_ = false;
        }
        const OpenElement& element = stack_.back();
        if (element.name == "svg" || element.name == "math") --foreign_;
        if (element.name == "p") --openParagraphs_;
        if (isOneOf(element.name, formattingBoundaries))
            activeFormatting_ = std::min(activeFormatting_, element.formattingBefore);
        stack_.pop_back();
    }

    // Where the content of a raw-text element ends: at its end tag, which
    // is read as a tag.
    std::size_t rawTextEnd(const std::string& name, std::size_t from) const {
        for (std::size_t at = html_.find("</", from); at != std::string_view::npos; at = html_.find("</", at + 2)) {
            if (text::equalsIgnoringAsciiCase(html_.substr(at + 2, name.size()), name)) {
                std::size_t after = at + 2 + name.size();
                if (after >= html_.size() || isSpace(html_[after]) || html_[after] == '/' || html_[after] == '>')
                    return at;
            }
        }
        return html_.size();
    }

    // How an empty element of that name and tag shows, for the elements
    // that any other empty element of their kind can stand for: "block"
    // for the blocks that give one line break, their name for the others;
    // empty when the tag may hold an attribute that decides whether, or
    // how, its element shows.
    static std::string plainKind(const std::string& name, std::string_view tag) {
        static constexpr std::array<std::string_view, 26> blocks = {
            "address", "article", "aside", "blockquote", "center", "dd", "dir", "div", "dl", "dt", "fieldset",
            "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "header", "li", "main", "menu", "nav",
            "ol", "ul"};
        if (mentionsShowingAttribute(tag)) return {};
        return isOneOf(name, blocks) ? std::string("block") : name;
    }

    static bool mentionsShowingAttribute(std::string_view tag) {
        for (std::string_view word : {std::string_view("hidden"), std::string_view("open"), std::string_view("controls")})
            for (std::size_t at = 0; at + word.size() <= tag.size(); ++at)
                if (text::equalsIgnoringAsciiCase(tag.substr(at, word.size()), word)) return true;
        return false;
    }

    static std::size_t formattingIndex(std::string_view name) {
        return static_cast<std::size_t>(std::find(formattingElements.begin(), formattingElements.end(), name) -
                                        formattingElements.begin());
    }

    std::string_view html_;
    std::string out_;
    std::size_t copied_ = 0;
    bool changed_ = false;
    std::vector<OpenElement> stack_;
    // The elements written empty past the cap, by name, whose end tags
    // are still to come.
    std::map<std::string, std::size_t, std::less<>> emptied_;
    std::size_t openParagraphs_ = 0;
    bool boundaryOpen_ = false;  // the applet written at the cap
    std::size_t tagOpen_ = 0;    // where the tag being read begins
    // The attributes of the tag being read past the bound, if any.
    std::size_t cutFrom_ = 0;
    std::size_t cutTo_ = 0;
    // The kind of the last element written empty (see plainKind), and
    // where its tag ends.
    std::string lastEmptied_;
    std::size_t lastEmptiedEnd_ = std::string_view::npos;
    std::size_t foreign_ = 0;         // svg and math elements open
    // Formatting elements that the tree builder keeps on its list to
    // reopen after a block, as far as the tags tell.
    std::size_t activeFormatting_ = 0;
    std::array<std::size_t, formattingElements.size()> droppedFormatting_{};
};

}  // namespace

std::optional<std::string> capNesting(std::string_view html) { return Capper(html).run(); }

}  // namespace feedbib::html
