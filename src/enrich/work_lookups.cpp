/*
 * Looks up DOIs and PMIDs at the registries, batching them into list requests where it can, and
 * gives each outcome back through a shared future. A lookup goes from start or startPmid through
 * enqueue into its registry's batch; a full batch or flush turns it into a Send, perform makes the
 * request, and the answer's callback finishes the lookup with end or moves it along with passOn.
 * Callers and callbacks share the batches, learned prefixes and counters under mutex_; requests
 * are collected under that lock and made after its release. Call flush after the last start, or a
 * part-filled batch may wait with its futures unset.
 */
#include "enrich/work_lookups.hpp"

#include "base/version.hpp"
#include "enrich/lookup_route.hpp"
#include "io/api_client.hpp"
#include "registry_table.hpp"

#include "text/ascii.hpp"

#include <vector>

namespace feedbib::enrich {

namespace {

// How a failed request is counted: a registry that could not be reached
// at all is unreachable, whatever the words of the failure.
std::string whyOf(const Failure& failure) {
    if (failure.kind == FailureKind::network) return "registry unreachable";
    return failure.message;
}

// DOIs match without regard to ASCII letter case, so askList folds both the asked and the answered
// DOI before comparing them.
std::string folded(std::string text) {
    for (char& c : text) c = text::asciiLower(c);
    return text;
}

}  // namespace

struct WorkLookups::Lookup {
    // Holds the PMID instead for a lookup begun by startPmid, whose prefix then stays empty.
    std::string doi;
    std::string prefix;
    std::vector<Registry> registries;
    std::size_t next = 0;     // the registry asked now
    bool oneWork = false;     // asked on the one-work route
    bool first = false;       // the first of its prefix in this run, of no known registry
    // Set once by end, which ignores a second call: a promise throws when its value is set twice.
    bool ended = false;
    // A DOI's lookup begun from a PMID's: that lookup, whose outcome waits
    // for this one's, and the PubMed outcome.
    std::shared_ptr<Lookup> parent;
    // Set together with parent; end reads it without a check whenever parent is set.
    std::optional<LookupOutcome> pubmed;
    std::promise<LookupOutcome> outcome;
};

// One request still to be made, gathered while mutex_ is held and carried out by perform
// afterwards. With oneWork set, lookups holds exactly one entry.
struct WorkLookups::Send {
    Registry registry;
    Lookups lookups;
    bool oneWork = false;
};

std::string userAgent(std::string_view mailto) {
    std::string agent = std::string("feedbib/") + version;
    if (!mailto.empty()) agent += " (mailto:" + std::string(mailto) + ")";
    return agent;
}

WorkLookups::WorkLookups(LookupSettings settings) : settings_(std::move(settings)) {}

// The client goes before the other members, because the callbacks handed to it hold `this` and use
// the mutex, the maps and the counters.
WorkLookups::~WorkLookups() { client_.reset(); }

// A PMID whose summary names a DOI counts twice, once for itself and once for the DOI's lookup.
std::size_t WorkLookups::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

// Such a PMID counts as ended when its summary arrives, although its future is set only once the
// DOI's lookup ends.
std::size_t WorkLookups::ended() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

std::string WorkLookups::baseOf(Registry registry) const {
    auto given = settings_.bases.find(registry);
    if (given != settings_.bases.end() && !given->second.empty()) return given->second;
    return std::string(registryRow(registry).defaultBase);
}

void WorkLookups::makeClient() {
    // A run whose records are all in the store sets no client up.
    std::lock_guard lock(clientMutex_);
    // Later calls find the client already made and leave its settings and limits as they are.
    if (client_) return;
    io::ApiSettings client;
    client.userAgent = userAgent(settings_.mailto);
    client.timeoutSeconds = settings_.timeoutSeconds;
    client_ = std::make_unique<io::ApiClient>(std::move(client));
    for (const RegistryRow& row : registryRows()) {
        // PubMed, for example, gets 3 requests a second, or 10 with a key; a row with 0 sets no
        // limit here. The limit goes by row.name, the same name askOne and askList give with their
        // requests.
        const long perSecond = settings_.ncbiApiKey.empty() ? row.requestsPerSecond : row.requestsPerSecondWithKey;
        if (perSecond > 0) client_->limit(std::string(row.name), perSecond);
    }
}

// Needs mutex_ held. It sends nothing itself: the new lookup is either queued by enqueue or parked
// in waiting_ until the first DOI of its prefix has ended.
std::shared_ptr<WorkLookups::Lookup> WorkLookups::beginDoi(const std::string& doi, std::optional<Registry> remembered,
                                                           std::vector<Send>& sends) {
    auto lookup = std::make_shared<Lookup>();
    lookup->doi = doi;
    lookup->prefix = doiPrefix(doi);
    ++started_;
    auto learned = prefixes_.find(lookup->prefix);
    // What this run has learned about the prefix outranks what the caller remembered.
    if (learned != prefixes_.end()) remembered = learned->second;
    lookup->registries = registriesFor(doi, remembered);
    // With several candidate registries and no hint, one DOI scouts for its prefix. If ten DOIs of
    // an unknown prefix are started, the first is asked and nine wait, then go straight to the
    // registry that held the first.
    if (!remembered && lookup->registries.size() > 1) {
        auto waiting = waiting_.find(lookup->prefix);
        if (waiting != waiting_.end()) {
            waiting->second.push_back(lookup);
            return lookup;
        }
        // The empty entry is itself the mark that a first DOI is under way; later DOIs of the
        // prefix find it and join it.
        waiting_[lookup->prefix];
        lookup->first = true;
    }
    enqueue(lookup, sends);
    return lookup;
}

std::shared_future<LookupOutcome> WorkLookups::start(const std::string& doi, std::optional<Registry> remembered) {
    makeClient();
    std::vector<Send> sends;
    std::shared_future<LookupOutcome> outcome;
    {
        std::lock_guard lock(mutex_);
        outcome = beginDoi(doi, remembered, sends)->outcome.get_future().share();
    }
    perform(std::move(sends));
    return outcome;
}

std::shared_future<LookupOutcome> WorkLookups::startPmid(const std::string& pmid) {
    makeClient();
    auto lookup = std::make_shared<Lookup>();
    lookup->doi = pmid;
    lookup->registries = {Registry::pubmed};
    std::shared_future<LookupOutcome> outcome = lookup->outcome.get_future().share();
    std::vector<Send> sends;
    {
        std::lock_guard lock(mutex_);
        ++started_;
        enqueue(lookup, sends);
    }
    perform(std::move(sends));
    return outcome;
}

// Makes no client: a batch has entries only after a start, which has made one, and with no batches
// nothing is sent.
void WorkLookups::flush() {
    std::vector<Send> sends;
    {
        std::lock_guard lock(mutex_);
        takeBatches(sends);
    }
    perform(std::move(sends));
}

// Needs mutex_ held. Queues the lookup at the registry that next points to; a full batch becomes a
// Send at once, so at Crossref the 50th lookup sends the list.
void WorkLookups::enqueue(const std::shared_ptr<Lookup>& lookup, std::vector<Send>& sends) {
    const Registry registry = lookup->registries[lookup->next];
    const RegistryRow& row = registryRow(registry);
    // A list address joins its DOIs with commas, so a DOI holding one would be read as two and has
    // to go alone.
    if (lookup->oneWork || row.batchSize < 2 || lookup->doi.find(',') != std::string::npos) {
        sends.push_back(Send{registry, {lookup}, true});
        return;
    }
    Lookups& batch = batches_[registry];
    batch.push_back(lookup);
    if (batch.size() >= row.batchSize) {
        sends.push_back(Send{registry, std::move(batch), false});
        // A moved-from vector has no promised content; clearing it makes the batch surely empty
        // for the next lookup.
        batch.clear();
    }
}

// Sends the batches as they are, however small. The callbacks call it too, because lookups they
// queue again may come after the caller's last flush and would otherwise stay unsent. It also
// takes along what start has queued meanwhile.
void WorkLookups::takeBatches(std::vector<Send>& sends) {
    for (auto& [registry, batch] : batches_) {
        if (batch.empty()) continue;
        sends.push_back(Send{registry, std::move(batch), false});
        batch.clear();
    }
}

// Call it with mutex_ released; the callbacks of the requests it makes lock that mutex themselves.
void WorkLookups::perform(std::vector<Send> sends) {
    for (Send& send : sends) {
        if (send.oneWork)
            askOne(send.lookups.front(), send.registry);
        else
            askList(send.registry, std::move(send.lookups));
    }
}

// Needs mutex_ held. Settles a lookup and what hangs on it: a PMID's DOI is started, a parent's
// outcome is completed, the prefix is learned and the DOIs waiting on it are released.
void WorkLookups::end(const std::shared_ptr<Lookup>& lookup, LookupOutcome outcome, std::vector<Send>& sends) {
    if (lookup->ended) return;
    lookup->ended = true;
    ++ended_;
    const bool found = outcome.kind == LookupOutcome::Kind::found;
    // A PubMed summary's DOI is looked up in turn; the PMID's outcome
    // waits for it.
    if (found && outcome.registry == Registry::pubmed && !outcome.record.doi.empty()) {
        std::shared_ptr<Lookup> child = beginDoi(outcome.record.doi, std::nullopt, sends);
        // The link is made after beginDoi yet before any answer can come, as the child's request
        // is only in sends or a batch until the lock is released.
        child->parent = lookup;
        child->pubmed = std::move(outcome);
        return;
    }
    if (lookup->parent) {
        // The PubMed outcome is the base. When the DOI was found, the registry's record takes the
        // main place and the PubMed record moves to the side; when it was not, or failed, the
        // PubMed outcome stands alone.
        LookupOutcome combined = std::move(*lookup->pubmed);
        if (found) {
            combined.pubmed = std::move(combined.record);
            combined.pubmedKept = std::move(combined.kept);
            combined.registry = outcome.registry;
            // Copied, not moved, because outcome is still read below and given to this lookup's
            // own promise.
            combined.record = outcome.record;
            combined.kept = outcome.kept;
        }
        lookup->parent->outcome.set_value(std::move(combined));
    }
    // A PubMed summary without a DOI gets this far as found; its lookup has no prefix, so nothing
    // may be learned from it.
    if (found && !registryRow(outcome.registry).byPmid) prefixes_[lookup->prefix] = outcome.registry;
    if (lookup->first) {
        // The DOIs of the prefix that waited go where this one was found,
        // or, when it was not, each its own way.
        auto waiting = waiting_.find(lookup->prefix);
        if (waiting != waiting_.end()) {
            Lookups released = std::move(waiting->second);
            waiting_.erase(waiting);
            std::optional<Registry> registry;
            if (found) registry = outcome.registry;
            for (const std::shared_ptr<Lookup>& other : released) {
                other->registries = registriesFor(other->doi, registry);
                // Released DOIs are queued directly and do not wait again, even when the first was
                // not found. With the entry erased, the next DOI started for a still unknown
                // prefix becomes a new first.
                enqueue(other, sends);
            }
        }
    }
    lookup->outcome.set_value(std::move(outcome));
}

// Moves a lookup on after a registry did not hold it. With two registries, two list misses bring
// next to 2, which starts a second round at 0 on the one-work route; two more misses end it as not
// found. Since oneWork stays set, there is no third round.
void WorkLookups::passOn(const std::shared_ptr<Lookup>& lookup, std::vector<Send>& sends) {
    if (++lookup->next < lookup->registries.size()) {
        enqueue(lookup, sends);
        return;
    }
    // A registry without a one-work route (PubMed's list is its only one).
    const bool oneWorkRoutes = !registryRow(lookup->registries.front()).workRoute.empty();
    if (!lookup->oneWork && oneWorkRoutes) {
        // No list held it: asked alone, which a list may miss (a DOI the
        // list's filter does not match as it is written).
        lookup->oneWork = true;
        lookup->next = 0;
        enqueue(lookup, sends);
        return;
    }
    LookupOutcome outcome;
    outcome.kind = LookupOutcome::Kind::notFound;
    end(lookup, std::move(outcome), sends);
}

// Only a 404 passes the lookup on to the next registry. A network failure, another status or an
// unreadable answer ends it here with its reason, since none of these shows that the registry
// lacks the work.
void WorkLookups::askOne(const std::shared_ptr<Lookup>& lookup, Registry registry) {
    const RegistryRow& row = registryRow(registry);
    std::string address = workAddress(registry, baseOf(registry), lookup->doi, settings_.mailto);
    client_->get(std::move(address), std::string(row.accept), std::string(row.name),
                 [this, lookup, registry](Result<io::ApiAnswer> answer) {
                     std::vector<Send> sends;
                     {
                         std::lock_guard lock(mutex_);
                         LookupOutcome outcome;
                         if (!answer) {
                             outcome.why = whyOf(answer.failure());
                         } else if (answer->status == 404) {
                             passOn(lookup, sends);
                             takeBatches(sends);
                         } else if (answer->status != 200) {
                             outcome.why = "HTTP " + std::to_string(answer->status);
                         } else if (Result<ReadAnswer> read = readAnswer(registry, answer->body); !read) {
                             outcome.why = read.message();
                         } else {
                             outcome.kind = LookupOutcome::Kind::found;
                             outcome.registry = registry;
                             outcome.record = std::move(read->record);
                             outcome.kept = std::move(read->kept);
                         }
                         // On a 404 passOn has already queued the lookup again or ended it, so the
                         // outcome built here must not be used.
                         if (!answer || answer->status != 404) {
                             end(lookup, std::move(outcome), sends);
                             takeBatches(sends);
                         }
                     }
                     perform(std::move(sends));
                 });
}

void WorkLookups::askList(Registry registry, Lookups lookups) {
    const RegistryRow& row = registryRow(registry);
    std::vector<std::string> dois;
    dois.reserve(lookups.size());
    for (const std::shared_ptr<Lookup>& lookup : lookups) dois.push_back(lookup->doi);
    std::string address = row.listAddress(baseOf(registry), dois, settings_.mailto,
                                          row.byPmid ? std::string_view(settings_.ncbiApiKey) : std::string_view());
    client_->get(std::move(address), std::string(row.accept), std::string(row.name),
                 [this, lookups = std::move(lookups), registry](Result<io::ApiAnswer> answer) {
                     std::vector<Send> sends;
                     {
                         std::lock_guard lock(mutex_);
                         std::string why;
                         Result<std::vector<ListedWork>> listed = Failure{""};
                         if (!answer)
                             why = whyOf(answer.failure());
                         else if (answer->status == 400 || answer->status == 404)
                             why.clear();  // no list route here: each DOI is asked alone
                         else if (answer->status != 200)
                             why = "HTTP " + std::to_string(answer->status);
                         else if (listed = readListAnswer(registry, answer->body); !listed)
                             why = listed.message();
                         // True only for a list that was read; only then does a DOI's absence from
                         // byDoi mean that the registry did not list it.
                         const bool settled = answer && answer->status == 200 && listed.ok();
                         const bool byPmid = registryRow(registry).byPmid;
                         // Points into listed, which outlives the loop below and is not changed by
                         // it. Of two works with the same key the first is kept.
                         std::map<std::string, ListedWork*> byDoi;
                         if (settled)
                             for (ListedWork& work : *listed)
                                 byDoi.emplace(byPmid ? work.answer.record.pmid : folded(work.answer.record.doi), &work);
                         for (const std::shared_ptr<Lookup>& lookup : lookups) {
                             // A failure with a reason ends every lookup of the request, up to 50
                             // at Crossref, with the same words.
                             if (!settled && !why.empty()) {
                                 LookupOutcome outcome;
                                 outcome.why = why;
                                 end(lookup, std::move(outcome), sends);
                                 continue;
                             }
                             if (!settled) {
                                 lookup->oneWork = true;
                                 enqueue(lookup, sends);
                                 continue;
                             }
                             auto found = byDoi.find(byPmid ? lookup->doi : folded(lookup->doi));
                             if (found == byDoi.end()) {
                                 passOn(lookup, sends);
                                 continue;
                             }
                             // The registry does hold this work, so next stays and the same
                             // registry is asked again for the whole of it, as for a book from
                             // Crossref's list.
                             if (!found->second->whole) {
                                 lookup->oneWork = true;
                                 enqueue(lookup, sends);
                                 continue;
                             }
                             LookupOutcome outcome;
                             outcome.kind = LookupOutcome::Kind::found;
                             outcome.registry = registry;
                             // Copied because two lookups of the same DOI in one batch find the
                             // same entry.
                             outcome.record = found->second->answer.record;
                             outcome.kept = found->second->answer.kept;
                             end(lookup, std::move(outcome), sends);
                         }
                         // If 3 of 50 DOIs were missing and passed on, they now sit in another
                         // registry's batch far below its size; this sends them without waiting
                         // for more.
                         takeBatches(sends);
                     }
                     perform(std::move(sends));
                 });
}

}  // namespace feedbib::enrich
