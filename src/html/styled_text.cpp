// Styled text is the shown text's styled reading from its start: the
// rendered text of htmlToText, from the same parse, walk and safety bound,
// cut wherever the walk enters or leaves an element that styles its
// content, then laid out as one paragraph. Text without markup is laid out
// directly.
#include "html/styled_text.hpp"

#include "html/shown_text.hpp"
#include "html_readings.hpp"

namespace feedbib::html {

std::optional<text::StyledText> htmlToStyledText(std::string_view html, Images images) {
    if (std::optional<text::StyledText> plain = plainStyledFastPath(html)) return plain;
    std::optional<ShownText> shown = ShownText::read(html, images);
    if (!shown) return std::nullopt;
    return shown->styled();
}

std::optional<text::StyledText> htmlToStyledText(std::string_view html) {
    return htmlToStyledText(html, Images::unseen);
}

}  // namespace feedbib::html
