#include "enrich/work_lookups.hpp"

#include "base/version.hpp"
#include "enrich/lookup_route.hpp"
#include "io/api_client.hpp"
#include "registry_table.hpp"

#include <vector>

namespace feedbib::enrich {

namespace {

// How a failed request is counted: a registry that could not be reached
// at all is unreachable, whatever the words of the failure.
std::string whyOf(const Failure& failure) {
    if (failure.kind == FailureKind::network) return "registry unreachable";
    return failure.message;
}

}  // namespace

struct WorkLookups::Lookup {
    std::string doi;
    std::string prefix;
    std::vector<Registry> registries;
    std::size_t next = 0;
    std::promise<LookupOutcome> outcome;
};

std::string userAgent(std::string_view mailto) {
    std::string agent = std::string("feedbib/") + version;
    if (!mailto.empty()) agent += " (mailto:" + std::string(mailto) + ")";
    return agent;
}

WorkLookups::WorkLookups(LookupSettings settings) : settings_(std::move(settings)) {}

WorkLookups::~WorkLookups() { client_.reset(); }

std::shared_future<LookupOutcome> WorkLookups::start(const std::string& doi, std::optional<Registry> remembered) {
    auto lookup = std::make_shared<Lookup>();
    lookup->doi = doi;
    lookup->prefix = doiPrefix(doi);
    {
        std::lock_guard lock(mutex_);
        auto found = prefixes_.find(lookup->prefix);
        if (found != prefixes_.end()) remembered = found->second;
    }
    lookup->registries = registriesFor(doi, remembered);
    std::shared_future<LookupOutcome> outcome = lookup->outcome.get_future().share();
    // A run whose records are all in the store sets no client up.
    if (!client_) {
        io::ApiSettings client;
        client.userAgent = userAgent(settings_.mailto);
        client.timeoutSeconds = settings_.timeoutSeconds;
        client_ = std::make_unique<io::ApiClient>(std::move(client));
    }
    ask(lookup);
    return outcome;
}

void WorkLookups::ask(const std::shared_ptr<Lookup>& lookup) {
    const Registry registry = lookup->registries[lookup->next++];
    const RegistryRow& row = registryRow(registry);
    auto given = settings_.bases.find(registry);
    const std::string_view base = given != settings_.bases.end() && !given->second.empty() ? std::string_view(given->second)
                                                                                            : row.defaultBase;
    std::string address = workAddress(registry, base, lookup->doi, settings_.mailto);
    client_->get(std::move(address), std::string(row.accept), std::string(row.name),
                 [this, lookup, registry](Result<io::ApiAnswer> answer) {
                     LookupOutcome outcome;
                     if (!answer) {
                         outcome.why = whyOf(answer.failure());
                     } else if (answer->status == 404) {
                         if (lookup->next < lookup->registries.size()) {
                             ask(lookup);
                             return;
                         }
                         outcome.kind = LookupOutcome::Kind::notFound;
                     } else if (answer->status != 200) {
                         outcome.why = "HTTP " + std::to_string(answer->status);
                     } else if (Result<ReadAnswer> read = readAnswer(registry, answer->body); !read) {
                         outcome.why = read.message();
                     } else {
                         outcome.kind = LookupOutcome::Kind::found;
                         outcome.registry = registry;
                         outcome.record = std::move(read->record);
                         outcome.kept = std::move(read->kept);
                         std::lock_guard lock(mutex_);
                         prefixes_[lookup->prefix] = registry;
                     }
                     lookup->outcome.set_value(std::move(outcome));
                 });
}

}  // namespace feedbib::enrich
