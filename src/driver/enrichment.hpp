// Citation mode's entries completed from the DOI registries (--enrich):
// each citation's lookup begun as soon as it is read, from the store's
// fresh record when there is one and from the registries otherwise, and
// the citation completed from the record once the lookup has ended; what
// the registries answered is kept in the store for later runs. Counts why
// entries were not completed, for the run's one summary line. Internal to
// the driver; relies on the enrich and store folders.
#pragma once

#include "cache_store.hpp"
#include "driver/command_line.hpp"
#include "enrich/work_lookups.hpp"
#include "io/output.hpp"
#include "record/citation.hpp"
#include "store/store.hpp"

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace feedbib {

class Enrichment {
public:
    // One citation's lookup.
    struct Pending {
        std::string doi;   // or, for an entry with a PMID alone, "pmid:PMID"
        bool fromStore = false;
        // A PMID's summary read from the store, whose DOI is being looked up.
        std::optional<enrich::WorkRecord> pubmed;
        std::optional<enrich::LookupOutcome> outcome;  // set when known at once
        std::shared_future<enrich::LookupOutcome> coming;
    };

    // Sets the registries' client up, with the command line's addresses,
    // the mailto address (--mailto, or FEEDBIB_MAILTO) and the timeout. The
    // store may be null; when it turns itself off, `warning` says so on
    // `err`. The registries' client is set up at the first lookup; when it
    // cannot be, the entries are not completed, and why is counted.
    Enrichment(const CommandLine& line, const std::string& mailto, store::Store* store, CacheWarning& warning,
               io::Output& err);

    // Begins the citation's lookup: by its DOI, or by its PMID at PubMed
    // when it has none; nothing when it has neither.
    std::shared_ptr<Pending> begin(const record::Citation& citation);

    // True when the lookup has ended (or none was begun).
    static bool isDone(const Pending* pending);

    // Waits for the lookup to end and gives the citation completed from
    // the record; the citation as it is when there is none, with `why`
    // set to the reason ("without a DOI", "not found", "timed out", ...).
    record::Citation complete(const Pending* pending, record::Citation citation, std::string& why);

    // The registry lookups ended, and those started.
    std::pair<std::size_t, std::size_t> lookups() const { return {lookups_.ended(), lookups_.started()}; }

    // Counts an entry written: completed when `why` is empty.
    void count(const std::string& why);

    // "12 of 240 entries not completed: 7 not found, 5 timed out", the
    // reasons by how often they came, for a message; empty when every
    // entry written was completed.
    std::string summary() const;

    // The entries counted, and of those the ones completed.
    std::size_t entriesCounted() const { return written_; }
    std::size_t entriesCompleted() const;

private:
    // The lookup of an entry with a PMID and no DOI.
    std::shared_ptr<Pending> beginPmid(const std::string& pmid);
    // The record of an answer kept under its key: its form when this
    // build wrote it, else read from the answer, whose form is then kept.
    // On failure, why the answer does not read (see readRecord), or "not
    // kept" when it is gone from the store.
    Result<enrich::WorkRecord> keptRecord(const std::string& key, enrich::Registry registry,
                                          const store::Store::WorkRecord& kept);
    // Keeps one answer under its key (a DOI, or "pmid:PMID"), with the
    // record read from it.
    void keepOne(const std::string& key, bool found, enrich::Registry registry, const std::string& body,
                 const enrich::WorkRecord& record);
    // Keeps what the registries answered, for later runs.
    void keep(const Pending& pending, const enrich::LookupOutcome& outcome);

    store::Store* store_;
    CacheWarning& warning_;
    io::Output& err_;
    enrich::WorkLookups lookups_;
    std::size_t written_ = 0;
    std::map<std::string, std::size_t> reasons_;
};

}  // namespace feedbib
