// Looking works up at the DOI registries: each DOI asked at its registries
// in turn (see lookup_route.hpp), up to a registry's batch size of DOIs in
// one request of its list route, through a client that keeps to their
// limits; the answers read into records as soon as they come, on the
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
#include <vector>

namespace feedbib::io {
class ApiClient;
}

namespace feedbib::enrich {

struct LookupSettings {
    // The address of a registry's API where it is not its own
    // (https://api.crossref.org, https://api.datacite.org): a mirror.
    std::map<Registry, std::string> bases;
    std::string mailto;       // empty: none
    std::string ncbiApiKey;   // PubMed's E-utilities; empty: none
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
    // A PMID's lookup whose PubMed summary gave a DOI: the summary, and the
    // answer it was read from cut down; `registry` and `record` are then
    // the DOI's, when a DOI registry found it.
    std::optional<WorkRecord> pubmed;
    std::string pubmedKept;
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
    // it from one thread. The registries are asked in the order
    // registriesFor gives, with the registry that answered for the DOI's
    // prefix earlier in this run, else `remembered`, first. The DOIs of a
    // prefix of no known registry wait for the first of them to be
    // answered, and then go where it was found, so that none is asked
    // twice. A DOI waits in its registry's batch until the batch is full
    // or flush() is called; a registry's list that does not hold it passes
    // it on to the next registry, and when none holds it, it is asked on
    // each registry's one-work route in turn, where a 404 passes it on;
    // "not found" is the outcome when none knows it.
    std::shared_future<LookupOutcome> start(const std::string& doi, std::optional<Registry> remembered);

    // Starts the lookup of a PMID at PubMed, up to 200 a request; a DOI
    // that the summary gives is then looked up as start() looks it up, and
    // the outcome holds both records.
    std::shared_future<LookupOutcome> startPmid(const std::string& pmid);

    // Sends every batch that waits, whole or not: call it before waiting
    // for an outcome.
    void flush();

    // The lookups started, and those that have an outcome.
    std::size_t started() const;
    std::size_t ended() const;

private:
    struct Lookup;
    struct Send;
    using Lookups = std::vector<std::shared_ptr<Lookup>>;

    // With the mutex held: puts the lookup in its next registry's batch,
    // or, for the one-work route, in `sends`, and a full batch too.
    void enqueue(const std::shared_ptr<Lookup>& lookup, std::vector<Send>& sends);
    // With the mutex held: every batch that waits into `sends`.
    void takeBatches(std::vector<Send>& sends);
    // Without the mutex: asks the registries.
    void perform(std::vector<Send> sends);
    void askOne(const std::shared_ptr<Lookup>& lookup, Registry registry);
    void askList(Registry registry, Lookups lookups);
    // With the mutex held: the lookup asked at its next registry, or, past
    // the last, on the one-work routes from the first, or ended "not
    // found".
    void passOn(const std::shared_ptr<Lookup>& lookup, std::vector<Send>& sends);
    // With the mutex held: gives the outcome, learns the prefix's registry
    // and lets the DOIs that waited for it go.
    void end(const std::shared_ptr<Lookup>& lookup, LookupOutcome outcome, std::vector<Send>& sends);
    std::string baseOf(Registry registry) const;
    // Sets the client up, once.
    void makeClient();
    // With the mutex held: a DOI's lookup, queued or waiting for its
    // prefix's first.
    std::shared_ptr<Lookup> beginDoi(const std::string& doi, std::optional<Registry> remembered, std::vector<Send>& sends);

    LookupSettings settings_;
    mutable std::mutex mutex_;
    std::map<std::string, Registry> prefixes_;  // answered in this run
    std::map<std::string, Lookups> waiting_;    // by prefix: for the prefix's first lookup
    std::map<Registry, Lookups> batches_;       // to be sent on the list route
    std::size_t started_ = 0;
    std::size_t ended_ = 0;
    std::mutex clientMutex_;
    std::unique_ptr<io::ApiClient> client_;     // last: it goes first, and its callbacks with it; made at the first lookup
};

}  // namespace feedbib::enrich
