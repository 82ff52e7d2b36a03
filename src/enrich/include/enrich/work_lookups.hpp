// Looking works up at the DOI registries: each DOI asked at its registries
// in turn (see lookup_route.hpp) through a client that keeps to their
// limits, the answer read into a record as soon as it comes, on the
// client's thread. Relies on the web API client of the io folder.
#pragma once

#include "enrich/work_record.hpp"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace feedbib::io {
class ApiClient;
}

namespace feedbib::enrich {

struct LookupSettings {
    // The address of a registry's API where it is not its own
    // (https://api.crossref.org, https://api.datacite.org): a mirror.
    std::map<Registry, std::string> bases;
    std::string mailto;       // empty: none
    long timeoutSeconds = 30;  // of one request
};

// The User-Agent of every request: "feedbib/VERSION", and
// " (mailto:ADDRESS)" after it when an address is given.
std::string userAgent(std::string_view mailto);

struct LookupOutcome {
    enum class Kind { found, notFound, failed };
    Kind kind = Kind::failed;
    Registry registry = Registry::crossref;  // found: the registry that answered
    WorkRecord record;                       // found
    std::string kept;                        // found: the answer cut down (see work_record.hpp)
    // failed: why, in a few words: "timed out", "registry unreachable",
    // "answer too large", "malformed answer", "unexpected answer",
    // "HTTP 500", or the transfer's own message.
    std::string why;
};

class WorkLookups {
public:
    explicit WorkLookups(LookupSettings settings);
    WorkLookups(const WorkLookups&) = delete;
    WorkLookups& operator=(const WorkLookups&) = delete;
    // Abandons the lookups still running: their outcomes are never given,
    // and waiting for them raises std::future_error.
    ~WorkLookups();

    // Starts the DOI's lookup and gives its outcome to come; the first call
    // sets the client up, and raises PlatformError when it cannot be. Call
    // it from one thread. The registries
    // are asked in the order registriesFor gives, with the registry that
    // answered for the DOI's prefix earlier in this run, else `remembered`,
    // first; a registry that knows nothing of the DOI (404) passes it on
    // to the next, and "not found" is the outcome when none knows it.
    std::shared_future<LookupOutcome> start(const std::string& doi, std::optional<Registry> remembered);

private:
    struct Lookup;
    // Asks the lookup's next registry.
    void ask(const std::shared_ptr<Lookup>& lookup);

    LookupSettings settings_;
    std::mutex mutex_;
    std::map<std::string, Registry> prefixes_;  // answered in this run
    std::unique_ptr<io::ApiClient> client_;     // last: it goes first, and its callbacks with it; made at the first lookup
};

}  // namespace feedbib::enrich
