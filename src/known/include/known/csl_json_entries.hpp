// The items of a CSL JSON file, one array of objects, read for what they
// take and hold: each item's "id", "DOI" and "URL". Read as a stream of
// parse events, so that no document of the whole file is built. Relies
// on nlohmann-json.
#pragma once

#include "base/result.hpp"
#include "known/known_file.hpp"

namespace feedbib::known {

// On success, the keys, DOIs and URLs of the items (an "id" may be a
// string or a number). On failure, why, naming the text as `shownName`:
// "refs.json:3: not JSON (syntax error ...)", "refs.json: not CSL JSON:
// the text is not one array of items".
Result<KnownFile> readCslJsonEntries(std::string_view text, std::string_view shownName);

}  // namespace feedbib::known
