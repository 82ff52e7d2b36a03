// Which element of an item, or of its channel, gives which field of a
// citation, and how good a source it is: the table every feed format's
// reader shares. Each row names a vocabulary (a namespace, or a family of
// namespaces such as the PRISM versions), a local name, the field, its rank
// among that field's sources (0 is the best; the first usable source wins)
// and how the element's value is read. One element may be a source of
// several fields. Internal to citation mode; relies on the namespace list.
#pragma once

#include "feed_namespaces.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace feedbib::reading {

enum class Field : unsigned char {
    author,
    title,
    journal,
    source,  // dc:source: a journal's name, or a citation whose parts are read
    date,
    volume,
    number,
    startingPage,
    endingPage,
    pageRange,
    doi,
    url,
    permalink,  // a URL that may name the url's page without its parameters
    issn,
    publisher,
    keyword,
    pmid,
    eprint,  // an element that may hold an arXiv identifier
    primaryClass,
    note,
    rights,    // a copyright statement, whose year stands in for a missing date
    workType,  // the kind of work (prism:section, dc:type), which is no keyword
    abstract,
};
inline constexpr std::size_t fieldCount = static_cast<std::size_t>(Field::abstract) + 1;

enum class Vocabulary : unsigned char {
    // The namespace of the item element itself: none in RSS 2.0, the RSS
    // 1.0 or 0.90 namespace in those. No element of an Atom entry.
    rssOwn,
    atom,
    dublinCore,  // both the elements and the terms namespaces
    dcTerms,     // the terms namespace only
    prism,       // PRISM 1.2, 2.0, 3.0 and the RSS module form
    content,
    arxiv,
    feedBurner,
};

enum class Reading : unsigned char {
    text,            // the element's text, cleaned
    address,         // a URL or an identifier: trimmed, "&amp;" read as "&"
    markup,          // the element's text kept raw, to be read as HTML
    atomText,        // an Atom text construct, to be read as HTML
    rssAuthor,       // RSS author: "jdoe@example.org (Jane Doe)"
    atomPersonName,  // the text of the Atom name child
    linkHref,        // the href attribute of an Atom link
    categoryName,    // an Atom category's label, else its term
    termAttribute,   // the term attribute
};

// The Atom links a row takes, by their rel attribute.
enum class LinkRelation : unsigned char {
    any,
    alternate,           // rel="alternate", or no rel
    alternateOrRelated,  // those and rel="related"
};

struct FieldSource {
    Vocabulary vocabulary;
    std::string_view localName;
    Field field;
    int rank = 0;
    Reading reading = Reading::text;
    LinkRelation relation = LinkRelation::any;
};

// The sources of an item's fields.
std::span<const FieldSource> itemFieldSources();
// The sources of the values a channel (a feed) gives its items that have
// none: journal, issn, publisher; and its own title.
std::span<const FieldSource> channelFieldSources();
// Those and the issue that an RSS 1.0 channel may stand for: its volume,
// number, cover date and pages.
std::span<const FieldSource> issueChannelFieldSources();

// True when a namespace URI is in the vocabulary. `rssNamespace` is the
// item's own namespace (empty for none); nothing while an Atom entry is read.
inline bool inVocabulary(Vocabulary vocabulary, std::string_view uri, std::optional<std::string_view> rssNamespace) {
    switch (vocabulary) {
        case Vocabulary::rssOwn:
            return rssNamespace && uri == *rssNamespace;
        case Vocabulary::atom:
            return uri == ns::atom;
        case Vocabulary::dublinCore:
            return uri == ns::dublinCore || uri == ns::dcTerms;
        case Vocabulary::dcTerms:
            return uri == ns::dcTerms;
        case Vocabulary::prism:
            return uri == ns::prism20 || uri == ns::prismModule || uri == ns::prism12 || uri == ns::prism30;
        case Vocabulary::content:
            return uri == ns::content;
        case Vocabulary::arxiv:
            return uri == ns::arxiv;
        case Vocabulary::feedBurner:
            return uri == ns::feedBurner;
    }
    return false;
}

}  // namespace feedbib::reading
