// The text a browser's innerText gives for a <div> holding the markup: the
// fragment is parsed by gumbo in a <div> context, then walked once, with an
// explicit stack, while a rendered-text builder collapses white space and
// places the line breaks that the default style sheet's boxes call for.
#include "html/html_text.hpp"

#include "foreign_content_guard.hpp"
#include "html_readings.hpp"
#include "parsed_fragment.hpp"
#include "rendered_text_builder.hpp"
#include "rendering_walk.hpp"
#include "text/ascii.hpp"

#include <gumbo.h>

#include <cstring>
#include <vector>

namespace feedbib::html {
namespace {

// How an element takes part in the rendered text, from the default style
// sheet of the HTML standard as browsers apply it.
enum class Role : unsigned char {
    none,         // display: none, or content never shown: gives nothing
    inlineBox,    // inline: its children flow with the text around it
    block,        // block-level: a required line break on each side
    paragraph,    // p: two required line breaks on each side
    preformatted, // pre, listing, xmp, plaintext: block that keeps white space
    lineBreak,    // br
    replaced,     // img, video, input...: an atomic inline with nothing inside
    atomic,       // button, marquee, select, math, svg: atomic inline with content
    table,        // table: block-level, white space between its parts ignored
    rowGroup,     // thead, tbody, tfoot
    row,          // tr: a line feed after every row but the last
    cell,         // td, th: a tab after every cell but the last of its row
    closedDetails,// details without open: only its first summary is shown
    svgText,      // svg text: a block of its own inside the drawing
    svgContainer, // other drawn svg elements: their own text is not drawn
    mathToken,    // mi, mn, mo, mtext...: a block of its own inside the formula
    semantics,    // math semantics: only its first child is shown
};

std::string_view elementName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    return {piece.data, piece.length};
}


const GumboAttribute* attribute(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name);
}

bool attributeIs(const GumboElement& element, const char* name, std::string_view value) {
    const GumboAttribute* a = attribute(element, name);
    return a != nullptr && text::equalsIgnoringAsciiCase(a->value, value);
}

Role htmlRole(const GumboElement& element) {
    if (attribute(element, "hidden") != nullptr) return Role::none;
    switch (element.tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_TITLE: case GUMBO_TAG_BASE: case GUMBO_TAG_LINK:
    case GUMBO_TAG_META: case GUMBO_TAG_STYLE: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK:
    case GUMBO_TAG_AREA: case GUMBO_TAG_RP: case GUMBO_TAG_DATALIST: case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL: case GUMBO_TAG_FRAMESET: case GUMBO_TAG_FRAME: case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOEMBED:
        return Role::none;
    case GUMBO_TAG_P:
        return Role::paragraph;
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_SECTION:
    case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE: case GUMBO_TAG_H1: case GUMBO_TAG_H2:
    case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_HGROUP: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_ADDRESS:
    case GUMBO_TAG_HR: case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_OL: case GUMBO_TAG_UL:
    case GUMBO_TAG_LI: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
    case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_MAIN: case GUMBO_TAG_DIV:
    case GUMBO_TAG_FORM: case GUMBO_TAG_FIELDSET: case GUMBO_TAG_LEGEND: case GUMBO_TAG_OPTGROUP:
    case GUMBO_TAG_OPTION: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_MENU: case GUMBO_TAG_DIR:
    case GUMBO_TAG_CENTER: case GUMBO_TAG_CAPTION:
        return Role::block;
    case GUMBO_TAG_DETAILS:
        return attribute(element, "open") != nullptr ? Role::block : Role::closedDetails;
    case GUMBO_TAG_PRE: case GUMBO_TAG_LISTING: case GUMBO_TAG_XMP: case GUMBO_TAG_PLAINTEXT:
        return Role::preformatted;
    case GUMBO_TAG_BR:
        return Role::lineBreak;
    case GUMBO_TAG_IMG: case GUMBO_TAG_IMAGE: case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT:
    case GUMBO_TAG_VIDEO: case GUMBO_TAG_CANVAS: case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_PROGRESS:
    case GUMBO_TAG_METER:
        return Role::replaced;
    case GUMBO_TAG_EMBED:
        return attribute(element, "src") != nullptr ? Role::replaced : Role::none;
    case GUMBO_TAG_AUDIO:
        return attribute(element, "controls") != nullptr ? Role::replaced : Role::none;
    case GUMBO_TAG_INPUT:
        return attributeIs(element, "type", "hidden") ? Role::none : Role::replaced;
    case GUMBO_TAG_BUTTON: case GUMBO_TAG_MARQUEE: case GUMBO_TAG_SELECT:
        return Role::atomic;
    case GUMBO_TAG_TABLE:
        return Role::table;
    case GUMBO_TAG_THEAD: case GUMBO_TAG_TBODY: case GUMBO_TAG_TFOOT:
        return Role::rowGroup;
    case GUMBO_TAG_TR:
        return Role::row;
    case GUMBO_TAG_TD: case GUMBO_TAG_TH:
        return Role::cell;
    case GUMBO_TAG_UNKNOWN: {
        std::string_view name = elementName(element);
        if (text::equalsIgnoringAsciiCase(name, "search")) return Role::block;
        if (text::equalsIgnoringAsciiCase(name, "dialog"))
            return attribute(element, "open") != nullptr ? Role::block : Role::none;
        return Role::inlineBox;
    }
    default:
        return Role::inlineBox;
    }
}

Role svgRole(const GumboElement& element) {
    if (element.tag == GUMBO_TAG_SVG) return Role::atomic;
    if (element.tag == GUMBO_TAG_FOREIGNOBJECT) return Role::block;
    if (element.tag == GUMBO_TAG_TITLE || element.tag == GUMBO_TAG_DESC ||
        element.tag == GUMBO_TAG_STYLE || element.tag == GUMBO_TAG_SCRIPT)
        return Role::none;
    std::string_view name = elementName(element);
    if (text::equalsIgnoringAsciiCase(name, "text")) return Role::svgText;
    static constexpr std::string_view hidden[] = {
        "defs", "symbol", "clippath", "mask", "pattern", "marker", "lineargradient",
        "radialgradient", "filter", "metadata"};
    for (std::string_view h : hidden)
        if (text::equalsIgnoringAsciiCase(name, h)) return Role::none;
    return Role::svgContainer;
}

Role mathRole(const GumboElement& element) {
    if (element.tag == GUMBO_TAG_MATH) return Role::atomic;
    if (element.tag == GUMBO_TAG_ANNOTATION_XML) return Role::none;
    std::string_view name = elementName(element);
    if (text::equalsIgnoringAsciiCase(name, "annotation")) return Role::none;
    if (text::equalsIgnoringAsciiCase(name, "semantics")) return Role::semantics;
    return Role::mathToken;
}

Role roleOf(const GumboElement& element) {
    switch (element.tag_namespace) {
    case GUMBO_NAMESPACE_SVG: return svgRole(element);
    case GUMBO_NAMESPACE_MATHML: return mathRole(element);
    default: return htmlRole(element);
    }
}

bool isElement(const GumboNode* node, GumboTag tag) {
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

bool isShown(const GumboNode* node) {
    return attribute(node->v.element, "hidden") == nullptr;
}

// Whether a shown cell follows this one in its row.
bool cellFollows(const GumboNode* cell) {
    const GumboVector& siblings = cell->parent->v.element.children;
    for (unsigned i = cell->index_within_parent + 1; i < siblings.length; ++i) {
        auto* s = static_cast<const GumboNode*>(siblings.data[i]);
        if ((isElement(s, GUMBO_TAG_TD) || isElement(s, GUMBO_TAG_TH)) && isShown(s)) return true;
    }
    return false;
}

bool rowIn(const GumboNode* group) {
    const GumboVector& children = group->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        auto* c = static_cast<const GumboNode*>(children.data[i]);
        if (isElement(c, GUMBO_TAG_TR) && isShown(c)) return true;
    }
    return false;
}

// Whether a shown row follows this one in its table, in tree order.
bool rowFollows(const GumboNode* row) {
    for (const GumboNode* at = row;; at = at->parent) {
        const GumboNode* parent = at->parent;
        if (parent == nullptr || parent->type != GUMBO_NODE_ELEMENT) return false;
        const GumboVector& siblings = parent->v.element.children;
        for (unsigned i = at->index_within_parent + 1; i < siblings.length; ++i) {
            auto* s = static_cast<const GumboNode*>(siblings.data[i]);
            if (isElement(s, GUMBO_TAG_TR) && isShown(s)) return true;
            if ((isElement(s, GUMBO_TAG_TBODY) || isElement(s, GUMBO_TAG_THEAD) ||
                 isElement(s, GUMBO_TAG_TFOOT)) && isShown(s) && rowIn(s))
                return true;
        }
        if (isElement(parent, GUMBO_TAG_TABLE) || at != row) return false;
        // A row in a row group: go on with the groups after it.
    }
}

const GumboNode* firstSummary(const GumboNode* details) {
    const GumboVector& children = details->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        auto* c = static_cast<const GumboNode*>(children.data[i]);
        if (isElement(c, GUMBO_TAG_SUMMARY)) return c;
    }
    return nullptr;
}

const GumboNode* firstElementChild(const GumboNode* node) {
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        auto* c = static_cast<const GumboNode*>(children.data[i]);
        if (c->type == GUMBO_NODE_ELEMENT) return c;
    }
    return nullptr;
}

// Whether a math token shows a single character in italic: an mi whose
// only content is one character.
bool italicToken(const GumboNode* node) {
    const GumboElement& element = node->v.element;
    if (!text::equalsIgnoringAsciiCase(elementName(element), "mi")) return false;
    if (attributeIs(element, "mathvariant", "normal")) return false;
    if (element.children.length != 1) return false;
    auto* only = static_cast<const GumboNode*>(element.children.data[0]);
    if (only->type != GUMBO_NODE_TEXT) return false;
    return singleCodePoint(only->v.text.text);
}

// How text directly inside an element is treated.
enum class TextMode : unsigned char {
    collapse,  // white-space: normal
    preserve,  // white-space: pre
    skip,      // not rendered (white space between table parts, svg outside text)
};

struct Frame {
    const GumboNode* node;
    unsigned next;          // index of the next child to visit
    Role role;
    TextMode text;          // for the children's text
    const GumboNode* only;  // when set, the one child that is shown
};

class Walker {
public:
    explicit Walker(ElementListener* listener) : listener_(listener) {}

    std::string run(const GumboNode* root) {
        const GumboVector& top = root->v.element.children;
        for (unsigned i = 0; i < top.length; ++i) visit(static_cast<const GumboNode*>(top.data[i]));
        return out_.finish();
    }

private:
    void visit(const GumboNode* start) {
        stack_.clear();
        if (!enter(start, TextMode::collapse)) return;
        while (!stack_.empty()) {
            Frame& f = stack_.back();
            const GumboVector& children = f.node->v.element.children;
            if (f.next < children.length) {
                auto* child = static_cast<const GumboNode*>(children.data[f.next++]);
                if (f.only != nullptr && child != f.only) continue;
                enter(child, f.text);
                continue;
            }
            leave(f);
            if (listener_ != nullptr) listener_->left(f.node->v.element, out_);
            stack_.pop_back();
        }
    }

    // Handles a node; pushes a frame when its children are to be visited.
    bool enter(const GumboNode* node, TextMode text) {
        switch (node->type) {
        case GUMBO_NODE_TEXT: case GUMBO_NODE_WHITESPACE: case GUMBO_NODE_CDATA:
            if (text == TextMode::collapse) out_.appendCollapsed(node->v.text.text);
            else if (text == TextMode::preserve) out_.appendPreserved(node->v.text.text);
            return false;
        case GUMBO_NODE_ELEMENT: case GUMBO_NODE_TEMPLATE:
            break;
        default:
            return false;
        }
        const GumboElement& element = node->v.element;
        Role role = roleOf(element);
        Frame f{node, 0, role, text, nullptr};
        switch (role) {
        case Role::none:
            return false;
        case Role::replaced:
            if (element.tag == GUMBO_TAG_IMG && listener_ != nullptr) {
                if (std::string shown = listener_->imageText(element); !shown.empty()) {
                    out_.appendCollapsed(shown);
                    return false;
                }
            }
            out_.atomicInline();
            return false;
        case Role::lineBreak:
            if (listener_ != nullptr) listener_->lineBreak(out_);
            out_.lineFeed();
            return false;
        case Role::inlineBox: case Role::svgContainer:
            break;
        case Role::block: case Role::svgText: case Role::mathToken:
            out_.requireBreaks(1);
            break;
        case Role::paragraph:
            out_.requireBreaks(2);
            break;
        case Role::preformatted:
            out_.requireBreaks(1);
            f.text = TextMode::preserve;
            break;
        case Role::closedDetails:
            out_.requireBreaks(1);
            f.only = firstSummary(node);
            if (f.only == nullptr) return false;
            break;
        case Role::semantics:
            out_.requireBreaks(1);
            f.only = firstElementChild(node);
            if (f.only == nullptr) return false;
            break;
        case Role::atomic:
            out_.beginAtomic();
            break;
        case Role::table:
            out_.requireBreaks(1);
            break;
        case Role::rowGroup: case Role::row:
            break;
        case Role::cell:
            out_.endLine();
            break;
        }
        if (role == Role::svgText) {
            f.text = TextMode::collapse;
        } else if (role == Role::svgContainer) {
            // Text is drawn only inside a text element.
        } else if (role == Role::atomic && element.tag == GUMBO_TAG_SVG) {
            f.text = TextMode::skip;
        } else if (role == Role::table || role == Role::rowGroup || role == Role::row) {
            if (f.text != TextMode::preserve) f.text = TextMode::skip;
        } else if (role == Role::atomic && element.tag == GUMBO_TAG_SELECT) {
            f.text = TextMode::skip;
        } else if (f.text == TextMode::skip) {
            f.text = TextMode::collapse;
        }
        if (role == Role::mathToken && italicToken(node)) {
            out_.requireBreaks(1);
            out_.appendMathItalic(static_cast<const GumboNode*>(element.children.data[0])->v.text.text);
            out_.requireBreaks(1);
            return false;
        }
        stack_.push_back(f);
        if (listener_ != nullptr) listener_->entered(element, out_);
        return true;
    }

    void leave(const Frame& f) {
        switch (f.role) {
        case Role::block: case Role::preformatted: case Role::closedDetails: case Role::table:
        case Role::svgText: case Role::mathToken: case Role::semantics:
            out_.requireBreaks(1);
            break;
        case Role::paragraph:
            out_.requireBreaks(2);
            break;
        case Role::atomic:
            out_.endAtomic();
            break;
        case Role::cell:
            out_.endLine();
            if (cellFollows(f.node)) out_.appendSeparator('\t');
            break;
        case Role::row:
            out_.endLine();
            if (rowFollows(f.node)) out_.appendSeparator('\n');
            break;
        default:
            break;
        }
    }

    ElementListener* listener_;
    RenderedTextBuilder out_;
    std::vector<Frame> stack_;
};

}  // namespace

std::string renderTree(const GumboNode* root, ElementListener* listener) { return Walker(listener).run(root); }

std::optional<std::string> parsedHtmlToText(std::string_view markup) {
    std::optional<ParsedFragment> fragment = ParsedFragment::parse(markup);
    if (!fragment) return std::nullopt;
    std::string text = renderTree(fragment->root(), nullptr);
    fragment->restoreCharacters(text);
    return text;
}

std::optional<std::string> htmlToText(std::string_view html) {
    if (auto plain = plainTextFastPath(html)) return plain;
    static ForeignContentGuard guard(parsedHtmlToText);
    return guard.read(html);
}

}  // namespace feedbib::html
