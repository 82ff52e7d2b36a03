#include "registry_table.hpp"

#include "registry_readers.hpp"

namespace feedbib::enrich {

namespace {

constexpr std::string_view dataciteOwn[] = {
    "10.48550",  // arXiv
    "10.5281",   // Zenodo
};

// In the order of the enum.
constexpr RegistryRow rows[] = {
    {Registry::crossref, "crossref", "https://api.crossref.org", "application/json", "/works/", {}, readCrossrefWork},
    {Registry::datacite, "datacite", "https://api.datacite.org", "application/vnd.api+json", "/dois/", dataciteOwn,
     readDataCiteWork},
};

}  // namespace

std::span<const RegistryRow> registryRows() { return rows; }

const RegistryRow& registryRow(Registry registry) { return rows[static_cast<std::size_t>(registry)]; }

}  // namespace feedbib::enrich
