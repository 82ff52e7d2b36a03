/*
 * Turns a registry's JSON answer into a WorkRecord, choosing the Crossref or DataCite reader by
 * the registry given. Unparsable JSON and JSON the reader rejects end in different failures.
 */
#include "enrich/work_record.hpp"

#include "registry_readers.hpp"

namespace feedbib::enrich {

std::string_view registryName(Registry registry) { return registry == Registry::crossref ? "crossref" : "datacite"; }

// Exact, case-sensitive inverse of registryName; any other name gives nothing.
std::optional<Registry> registryNamed(std::string_view name) {
    if (name == "crossref") return Registry::crossref;
    if (name == "datacite") return Registry::datacite;
    return std::nullopt;
}

Result<ReadAnswer> readAnswer(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    ReadAnswer read;
    Json kept = Json::object();
    bool fits = registry == Registry::crossref ? readCrossrefWork(*answer, &kept, read.record)
                                               : readDataCiteWork(*answer, &kept, read.record);
    if (!fits) return Failure{"unexpected answer"};
    // Written compactly, without indentation. The replace handler substitutes invalid UTF-8, where
    // the default one would throw.
    read.kept = kept.dump(-1, ' ', false, Json::error_handler_t::replace);
    return read;
}

// Same steps as readAnswer, but the null pointer tells the reader that no kept JSON is wanted.
Result<WorkRecord> readRecord(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    WorkRecord record;
    bool fits = registry == Registry::crossref ? readCrossrefWork(*answer, nullptr, record)
                                               : readDataCiteWork(*answer, nullptr, record);
    if (!fits) return Failure{"unexpected answer"};
    return record;
}

}  // namespace feedbib::enrich
