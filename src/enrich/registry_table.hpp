// The DOI registries as one table: each registry one row with its name,
// its API's address and media type, its routes, the prefixes that are its
// alone, the size of its list requests and its limits, and the reader of
// its answers. Everything that differs between registries is read from
// here; a further registry is a row and a reader. Internal to the
// enrichment folder; relies on the JSON field reader.
#pragma once

#include "enrich/work_record.hpp"
#include "json_fields.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace feedbib::enrich {

struct RegistryRow {
    Registry registry;
    std::string_view name;         // in messages and in the store
    std::string_view defaultBase;  // the API's address
    std::string_view accept;       // the media type of its answers
    std::string_view workRoute;    // one work: BASE + route + DOI
    // DOI prefixes registered here alone: asked nowhere else.
    std::span<const std::string_view> ownPrefixes;
    // Reads the parsed answer into `work`, copying what it read into
    // `kept` unless it is null; false when the answer is not of the
    // registry's shape.
    bool (*read)(const Json& answer, Json* kept, WorkRecord& work);
    // The list route: the most DOIs one request asks for (0: none), its
    // address for DOIs (none holding a comma), and the works of its
    // answer, each in the shape of the one-work answer; false when the
    // answer is not of the list's shape.
    std::size_t batchSize;
    // The DOIs, or for a registry of PMIDs the PMIDs; `key` an API key,
    // empty for none.
    std::string (*listAddress)(std::string_view base, const std::vector<std::string>& dois, std::string_view mailto,
                               std::string_view key);
    bool (*listWorks)(const Json& answer, std::vector<Json>& works);
    // Whether a work read from the list answer is whole; one that is not
    // is asked for again on the one-work route.
    bool (*wholeFromList)(const WorkRecord& work);
    // Looked up by PMID instead of DOI: asked for no DOI, and its works
    // matched to the lookups by their PMID.
    bool byPmid;
    // Requests a second allowed without an API key and with one; 0: as
    // its answers' rate limit headers say.
    long requestsPerSecond;
    long requestsPerSecondWithKey;
};

// Every registry, in the order a DOI of no known registry is asked at them.
std::span<const RegistryRow> registryRows();

// The row of a registry.
const RegistryRow& registryRow(Registry registry);

}  // namespace feedbib::enrich
