// The URL of an article's page as a citation gives it: without the
// parameters that only track where a reader came from, and the test for a
// permalink that names the same page as a link. Relies on the text scans
// and the verbatim text of this folder.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

// The one form of a page's URL that a citation holds, that every format
// writes and that items are compared by, whether the URL comes from a feed,
// a registry or a known file: the value as an entry writes it (blanks and
// control characters left out, braces percent-encoded: see
// verbatim_text.hpp), then without its tracking parameters. Blanks come
// out first, so that a tracking parameter behind a line break or a
// no-break space is dropped too; the form is its own form, so that what
// one run writes the next run reads back as the same URL.
std::string pageUrl(std::string_view url);

// The same without a copy where none is needed: the URL itself when it is
// its own form, otherwise the text made in `buffer`.
std::string_view pageUrl(std::string_view url, std::string& buffer);

// The form two page URLs are compared in (by SeenItems), from pageUrl's
// form: the scheme and the host in lower case, http taken as https, a
// leading "www." of the host and a last "/" of the path left out, the rest
// as it is; so that a hand-made entry that names the page as a browser
// shows it knows the feed's item. A text that is no http or https URL is
// its own form. The view is of `url` itself when it is its own form,
// otherwise of the text made in `buffer`.
std::string_view comparableUrl(std::string_view url, std::string& buffer);

// The URL without its tracking parameters: those named utm_ anything (any
// letter case), and the publishers' feed markers dgcid, af=R, rss=1,
// fbclid, gclid, mc_cid and mc_eid. The other parameters stay in their
// order, and so does the fragment; a query left empty goes with its "?".
// A text that is no http or https URL is given back as it is.
std::string withoutTracking(std::string_view url);

// True when the permalink (a guid, rdf:about or prism:url, tracking
// dropped) names the page the link names and says it with fewer
// parameters: both http or https URLs with the same host (letter case and
// a leading "www." aside) and path, every parameter of the permalink in
// the link, and the permalink not plain http where the link is https.
bool isCleanerPermalink(std::string_view permalink, std::string_view link);

}  // namespace feedbib::record
