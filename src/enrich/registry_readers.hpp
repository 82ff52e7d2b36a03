// The registries' shapes of a work, read into a record. Internal to the
// enrichment folder; relies on the JSON field reader.
#pragma once

#include "enrich/work_record.hpp"
#include "json_fields.hpp"

namespace feedbib::enrich {

// Each reads the parsed answer into `work` and copies every member it read
// into `kept` (unless it is null), which then reads back as the same
// record. False when the answer is not of the registry's shape.
bool readCrossrefWork(const Json& answer, Json* kept, WorkRecord& work);
bool readDataCiteWork(const Json& answer, Json* kept, WorkRecord& work);
bool readPubmedSummary(const Json& answer, Json* kept, WorkRecord& work);

}  // namespace feedbib::enrich
