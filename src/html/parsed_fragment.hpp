// A fragment of markup as gumbo parses it for the readings of this folder:
// in the context of a <div>, after raw characters and out-of-range
// references are mended (raw_characters.hpp) and nesting is bounded
// (nesting_cap.hpp). Relies on gumbo; the tree is gumbo's own, for the
// walks to read.
#pragma once

#include "raw_characters.hpp"

#include <gumbo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::html {

class ParsedFragment {
public:
    // The fragment of the UTF-8 markup; nothing when gumbo gives no tree.
    // The markup must outlive the fragment.
    static std::optional<ParsedFragment> parse(std::string_view markup);

    // The <html> element that holds the fragment's nodes.
    const GumboNode* root() const { return output_->root; }

    // Turns the stand-ins that the parse was given for raw characters back
    // into those characters, in text taken from this tree. Text cut into
    // pieces may be restored piece by piece: a stand-in is one character.
    void restoreCharacters(std::string& text) const;
    // False when restoreCharacters leaves every text as it is.
    bool restoresCharacters() const { return mended_ != nullptr; }

private:
    struct OutputDeleter {
        void operator()(GumboOutput* output) const;
    };

    // Held apart so that the tree's pointers into the mended markup stay
    // valid when the fragment moves.
    std::unique_ptr<const ProtectedMarkup> mended_;
    std::unique_ptr<const std::string> capped_;  // the markup within the bounds, when it was not
    std::unique_ptr<GumboOutput, OutputDeleter> output_;
};

}  // namespace feedbib::html
