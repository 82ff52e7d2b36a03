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
    read.kept = kept.dump(-1, ' ', false, Json::error_handler_t::replace);
    return read;
}

Result<WorkRecord> readRecord(Registry registry, std::string_view json) {
    std::optional<Json> answer = parseAnswer(json);
    if (!answer) return Failure{"malformed answer"};
    WorkRecord record;
    bool fits = registryRow(registry).read(*answer, nullptr, record);
    if (!fits) return Failure{"unexpected answer"};
    return record;
}

}  // namespace feedbib::enrich
