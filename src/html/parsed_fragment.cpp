/*
 * Turns markup into a gumbo tree by mending raw characters, capping the nesting, then parsing, and
 * keeps each rewritten copy beside the tree, whose nodes point into it.
 */
#include "parsed_fragment.hpp"

#include "nesting_cap.hpp"

namespace feedbib::html {

void ParsedFragment::OutputDeleter::operator()(GumboOutput* output) const {
    // Frees with the same default allocator settings that parse copies into its options.
    gumbo_destroy_output(&kGumboDefaultOptions, output);
}

std::optional<ParsedFragment> ParsedFragment::parse(std::string_view markup) {
    ParsedFragment fragment;
    if (std::optional<ProtectedMarkup> mended = protectRawCharacters(markup))
        fragment.mended_ = std::make_unique<const ProtectedMarkup>(std::move(*mended));
    // When nothing is rewritten, the tree points into the caller's markup, which must outlive any
    // use of those pointers.
    std::string_view html = fragment.mended_ ? std::string_view(fragment.mended_->markup) : markup;
    if (std::optional<std::string> capped = capNesting(html)) {
        // Held on the heap because moving a short string held directly would move its characters
        // and leave gumbo's pointers dangling.
        fragment.capped_ = std::make_unique<const std::string>(std::move(*capped));
        html = *fragment.capped_;
    }
    GumboOptions options = kGumboDefaultOptions;
    options.fragment_context = GUMBO_TAG_DIV;
    options.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options.max_errors = 0;
    fragment.output_.reset(gumbo_parse_with_options(&options, html.data(), html.size()));
    if (!fragment.output_ || fragment.output_->root == nullptr) return std::nullopt;
    return fragment;
}

void ParsedFragment::restoreCharacters(std::string& text) const {
    // Markup that needed no mending leaves the text unchanged.
    if (mended_) restoreRawCharacters(text, mended_->standInBase);
}

}  // namespace feedbib::html
