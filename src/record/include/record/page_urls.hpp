// The URL of an article's page as a citation gives it: without the
// parameters that only track where a reader came from, and the test for a
// permalink that names the same page as a link. Relies on the text scans
// of this folder.
#pragma once

#include <string>
#include <string_view>

namespace feedbib::record {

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
