// The journal a feed's own title names. A journal's table-of-contents feed
// titles itself with the journal's name and a decoration around it: a
// platform's name before it ("Wiley: ", "RSC - ") and what the feed lists
// after it (": Table of Contents", " latest articles", ": Current
// Issue"). The decoration is what tells such a title from one that names
// a search, an aggregator or a blog. Internal to citation mode; relies on
// the text scanning steps of the record.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::profiles {

// The journal's name in a channel title that carries one of the known
// decorations, the decorations taken away ("Wiley: Journal of Examples:
// Table of Contents" gives "Journal of Examples"); empty for a title with
// no decoration, or with nothing left once they are gone ("Latest
// articles").
std::string journalFromChannelTitle(std::string_view title);

// A channel title without decoration that may be a journal's plain name
// ("PLOS ONE", "Journal of Examples"), trimmed; empty for one that names a
// search, a listing or an aggregator ("Latest Results", "Search results
// for ...", "cs.AI updates on arXiv.org") or holds a colon, a bar or a
// digit. Whether the feed is a journal's is the caller's to tell.
std::string plainJournalTitle(std::string_view title);

}  // namespace feedbib::profiles
