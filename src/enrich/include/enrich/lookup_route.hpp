// Where a citation's record is asked for: which DOI, which registry first,
// and the address of the request. Relies only on the standard library and
// the citation record.
#pragma once

#include "record/citation.hpp"
#include "enrich/work_record.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::enrich {

// The DOI to look the citation up by: its own, else, for an arXiv item,
// arXiv's DOI "10.48550/arXiv.ID"; empty when it has neither.
std::string lookupDoi(const record::Citation& citation);

// The DOI's prefix, lower case: "10.1021" of "10.1021/jacs.1c00666".
std::string doiPrefix(std::string_view doi);

// The registries to ask, in order. arXiv's (10.48550) and Zenodo's
// (10.5281) DOIs are DataCite's alone; any other is asked first at the
// registry that answered last for its prefix, if one is remembered, else
// at Crossref, and then at the other when the first knows nothing of it.
std::vector<Registry> registriesFor(std::string_view doi, std::optional<Registry> rememberedForPrefix);

// The address of the record: "BASE/works/DOI" at Crossref, "BASE/dois/DOI"
// at DataCite, the DOI percent-encoded but for its slashes (a "." or ".."
// segment as "%2E", "%2E%2E"), and
// "?mailto=ADDRESS" when an address is given. A trailing slash of the base
// is dropped.
std::string workAddress(Registry registry, std::string_view base, std::string_view doi, std::string_view mailto);

// The address of the registry's list route for the DOIs (at most its
// batch size, none holding a comma): "BASE/works?filter=doi:A,doi:B&rows=2
// &select=..." at Crossref, "BASE/dois?ids=A,B&page[size]=2" at DataCite,
// each DOI percent-encoded but for its slashes, "&mailto=ADDRESS" when an
// address is given.
std::string listAddress(Registry registry, std::string_view base, const std::vector<std::string>& dois,
                        std::string_view mailto);

// The most DOIs one list request of the registry asks for.
std::size_t batchSize(Registry registry);

// Every byte of the text that is not an unreserved URL character (letters,
// digits, "-._~") nor one of `keep` as "%XX".
std::string percentEncoded(std::string_view text, std::string_view keep = {});

}  // namespace feedbib::enrich
