// The namespace URIs that citation mode reads elements from. Elements are
// matched by these and their local names, never by the prefix a feed binds.
// Internal to citation mode; relies only on the standard library.
#pragma once

#include <string_view>

namespace feedbib::reading::ns {

inline constexpr std::string_view rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view rss10 = "http://purl.org/rss/1.0/";
inline constexpr std::string_view rss090 = "http://my.netscape.com/rdf/simple/0.9/";
inline constexpr std::string_view atom = "http://www.w3.org/2005/Atom";

inline constexpr std::string_view dublinCore = "http://purl.org/dc/elements/1.1/";
inline constexpr std::string_view dcTerms = "http://purl.org/dc/terms/";
inline constexpr std::string_view prism12 = "http://prismstandard.org/namespaces/1.2/basic/";
inline constexpr std::string_view prism20 = "http://prismstandard.org/namespaces/basic/2.0/";
inline constexpr std::string_view prism30 = "http://prismstandard.org/namespaces/basic/3.0/";
inline constexpr std::string_view prismModule = "http://purl.org/rss/1.0/modules/prism/";
inline constexpr std::string_view content = "http://purl.org/rss/1.0/modules/content/";
inline constexpr std::string_view arxiv = "http://arxiv.org/schemas/atom";
inline constexpr std::string_view feedBurner = "http://rssnamespace.org/feedburner/ext/1.0";

}  // namespace feedbib::reading::ns
