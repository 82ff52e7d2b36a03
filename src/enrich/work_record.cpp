/*
 * Turns a registry's JSON answer into work records through that registry's row of the table, which
 * supplies the reading functions. The readers parse first and then let the row fill the record, so
 * text that does not parse and JSON the row refuses fail with different messages.
 */
#include "enrich/work_record.hpp"

#include "registry_table.hpp"

namespace feedbib::enrich {

std::string_view registryName(Registry registry) { return registryRow(registry).name; }

std::optional<Registry> registryNamed(std::string_view name) {
    for (const RegistryRow& row : registryRows())
        if (row.name == name) return row.registry;
    return std::nullopt;
}

Result<ReadAnswer> readAnswer(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    ReadAnswer read;
    Json kept = Json::object();
    bool fits = registryRow(registry).read(*answer, &kept, read.record);
    if (!fits) return Failure{"unexpected answer"};
    // An indent of -1 keeps the dump on one line; the replace handler substitutes invalid UTF-8,
    // on which the default one throws.
    read.kept = kept.dump(-1, ' ', false, Json::error_handler_t::replace);
    return read;
}

Result<std::vector<ListedWork>> readListAnswer(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    const RegistryRow& row = registryRow(registry);
    std::vector<Json> works;
    // A row may have no listWorks, so the null test must come before the call.
    if (row.listWorks == nullptr || !row.listWorks(*answer, works)) return Failure{"unexpected answer"};
    std::vector<ListedWork> listed;
    for (const Json& work : works) {
        ListedWork read;
        Json kept = Json::object();
        // A refused work is dropped without failing the list: three works with one refused give
        // two, and none accepted gives an empty success.
        if (!row.read(work, &kept, read.answer.record)) continue;
        read.answer.kept = kept.dump(-1, ' ', false, Json::error_handler_t::replace);
        read.whole = row.wholeFromList(read.answer.record);
        listed.push_back(std::move(read));
    }
    return listed;
}

Result<WorkRecord> readRecord(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    WorkRecord record;
    // A row's read must accept null for the kept JSON, which is not wanted here.
    bool fits = registryRow(registry).read(*answer, nullptr, record);
    if (!fits) return Failure{"unexpected answer"};
    return record;
}

}  // namespace feedbib::enrich
