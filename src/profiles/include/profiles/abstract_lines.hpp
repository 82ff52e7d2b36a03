// Which lines of a description's shown text are its abstract: publisher
// boilerplate goes (an "Abstract" heading, a "Journal, Vol. 26, Pages
// 1420: Title" header, "doi:" and "Authors:" lines, a "by Author, Author"
// line, a "The content of this RSS Feed (c) ..." footer and what follows
// it, postal addresses before the abstract, "Table of contents | Abstract
// | Full text" link rows, a trailing
// line that cites the article), and a text that is only punctuation, only
// the word "Abstract" or the title again is no abstract. Internal to
// citation mode; relies on the shown text and the citation-line reader.
#pragma once

#include "html/shown_text.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace feedbib::profiles {

using TextSpans = std::vector<std::pair<std::size_t, std::size_t>>;

// The spans of the shown text from `start` on that are the abstract, in
// order; nothing when no abstract is left. `journal` and `title` are the
// item's, for the lines that only cite it and a text that only repeats it.
// `header` is set when a header line was dropped.
// `metadata` are the lines a publisher profile read, which go too.
std::optional<TextSpans> abstractSpans(const html::ShownText& shown, std::size_t start, std::string_view journal,
                                       std::string_view title, bool* header = nullptr,
                                       const TextSpans& metadata = {});

}  // namespace feedbib::profiles
