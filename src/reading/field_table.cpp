#include "field_table.hpp"

namespace feedbib::reading {

namespace {

using enum Field;
using enum Vocabulary;
using enum Reading;
using enum LinkRelation;

// Ranks follow the order in which each field's sources are tried.
constexpr FieldSource itemSources[] = {
    // authors: every element of the best source that names anyone
    {dublinCore, "creator", author, 0},
    {atom, "author", author, 1, atomPersonName},
    {rssOwn, "author", author, 2, rssAuthor},

    {dublinCore, "title", title, 0, markup},
    {rssOwn, "title", title, 1, markup},
    {atom, "title", title, 1, atomText},

    // journal: an item's publicationName equal to its own title is not one
    {prism, "publicationName", journal, 0},
    {dublinCore, "source", source, 0},

    {prism, "publicationDate", date, 0},
    {prism, "coverDate", date, 1},
    {dublinCore, "date", date, 2},
    {dcTerms, "issued", date, 3},
    {dcTerms, "created", date, 4},
    {atom, "published", date, 5},
    {rssOwn, "pubDate", date, 6},
    {atom, "updated", date, 7},

    {prism, "volume", volume, 0},
    {prism, "number", number, 0},
    {prism, "startingPage", startingPage, 0},
    {prism, "endingPage", endingPage, 0},
    {prism, "pageRange", pageRange, 0},

    {prism, "doi", doi, 0, address},
    {arxiv, "doi", doi, 1, address},
    {dublinCore, "identifier", doi, 2, address},
    {atom, "id", doi, 3, address},
    {rssOwn, "guid", doi, 3, address},
    {atom, "link", doi, 4, linkHref, alternateOrRelated},
    {rssOwn, "link", doi, 4, address},
    {feedBurner, "origLink", doi, 5, address},

    // url: the RSS 1.0 item's rdf:about comes last; its reader adds it
    {prism, "url", url, 0, address},
    {feedBurner, "origLink", url, 1, address},
    {rssOwn, "link", url, 2, address},
    {atom, "link", url, 2, linkHref, alternate},
    // permalinks: the RSS 1.0 item's rdf:about too; its reader adds it
    {rssOwn, "guid", permalink, 0, address},
    {prism, "url", permalink, 0, address},

    {prism, "issn", issn, 0},
    {prism, "eIssn", issn, 1},
    {dublinCore, "publisher", publisher, 0},

    // keywords: every source, in document order
    {rssOwn, "category", keyword, 0},
    {dublinCore, "subject", keyword, 0},
    {atom, "category", keyword, 0, categoryName},

    {rssOwn, "guid", pmid, 0, address},
    {dublinCore, "identifier", pmid, 1, address},

    {atom, "id", eprint, 0, address},
    {atom, "link", eprint, 1, linkHref, alternateOrRelated},
    {rssOwn, "guid", eprint, 2, address},
    {rssOwn, "link", eprint, 3, address},
    {arxiv, "primary_category", primaryClass, 0, termAttribute},
    {atom, "category", primaryClass, 1, termAttribute},
    {rssOwn, "category", primaryClass, 1},

    {arxiv, "journal_ref", note, 0},
    {arxiv, "journal_reference", note, 0},

    {dublinCore, "rights", rights, 0},
    {prism, "copyright", rights, 1},

    {prism, "section", workType, 0},
    {dublinCore, "type", workType, 1},

    {content, "encoded", abstract, 0, markup},
    {atom, "content", abstract, 1, atomText},
    {dublinCore, "description", abstract, 2, markup},
    {rssOwn, "description", abstract, 3, markup},
    {atom, "summary", abstract, 4, atomText},
};

constexpr FieldSource channelSources[] = {
    {prism, "publicationName", journal, 0},  {prism, "issn", issn, 0},        {prism, "eIssn", issn, 1},
    {dublinCore, "publisher", publisher, 0}, {dublinCore, "title", title, 0}, {rssOwn, "title", title, 1},
    {atom, "title", title, 1, atomText},
    // the issue an RSS 1.0 channel stands for: the last rows, read there only
    {prism, "volume", volume, 0},            {prism, "number", number, 0},    {prism, "coverDate", date, 0},
    {prism, "startingPage", startingPage, 0}, {prism, "endingPage", endingPage, 0},
    {prism, "pageRange", pageRange, 0},      {dublinCore, "date", date, 1},
};
constexpr std::size_t issueRows = 7;

}  // namespace

std::span<const FieldSource> itemFieldSources() { return itemSources; }

std::span<const FieldSource> channelFieldSources() {
    return std::span<const FieldSource>(channelSources).first(std::size(channelSources) - issueRows);
}

std::span<const FieldSource> issueChannelFieldSources() { return channelSources; }

}  // namespace feedbib::reading
