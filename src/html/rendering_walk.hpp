// The walk behind htmlToText: a parsed fragment (parsed_fragment.hpp) walked
// once, with an explicit stack, while a rendered-text builder collapses
// white space and places the line breaks the default style sheet's boxes
// call for. A reading that wants more than the text listens to the walk.
// Relies on gumbo and the rendered-text builder.
#pragma once

#include "rendered_text_builder.hpp"

#include <gumbo.h>

#include <string>

namespace feedbib::html {

// Told when the walk enters and leaves each element whose content it shows,
// and when it meets a line break (<br>) before the break is given, with the
// builder as it stands then; asked what an image shows.
class ElementListener {
public:
    virtual void entered(const GumboElement& element, const RenderedTextBuilder& text) = 0;
    virtual void left(const GumboElement& element, const RenderedTextBuilder& text) = 0;
    virtual void lineBreak(const RenderedTextBuilder& text) = 0;
    // The text an image (<img>) shows in place of its picture; empty for
    // none, when it shows nothing, as a browser's rendered text does.
    virtual std::string imageText(const GumboElement& image) const = 0;

protected:
    ~ElementListener() = default;
};

// The rendered text of the tree under `root`, before its stand-ins are
// restored; `listener`, when given, is told of the elements on the way.
// The walk lives with htmlToText, in html_text.cpp.
std::string renderTree(const GumboNode* root, ElementListener* listener);

}  // namespace feedbib::html
