/*
 * Completes citations from registry records in two steps: begin finds an answer in the store or
 * starts a lookup, and complete waits for it, keeps what was fetched and merges it into the
 * citation. A Pending links the two and holds either a settled outcome or a future for one. The
 * store may be null, and one that fails is reported through the shared warning while the lookups
 * go on. The reason complete gives for an entry left as it was goes to count, and the closing
 * summary is made from those totals.
 */
#include "enrichment.hpp"

#include "enrich/lookup_route.hpp"
#include "enrich/record_form.hpp"
#include "enrich/work_merge.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace feedbib {

namespace {

enrich::LookupSettings lookupSettings(const CommandLine& line, const std::string& mailto) {
    enrich::LookupSettings settings;
    settings.bases[enrich::Registry::crossref] = line.crossrefApi;
    settings.bases[enrich::Registry::datacite] = line.dataciteApi;
    settings.bases[enrich::Registry::pubmed] = line.pubmedApi;
    settings.ncbiApiKey = line.ncbiApiKey;
    // The environment's key counts only when the command line gave none.
    if (const char* key = std::getenv("NCBI_API_KEY"); settings.ncbiApiKey.empty() && key != nullptr)
        settings.ncbiApiKey = key;
    settings.mailto = mailto;
    // A registry's request is bounded whole, by --timeout and by
    // --max-time, whichever is less.
    settings.timeoutSeconds = std::min(line.timeoutSeconds, line.maxTimeSeconds);
    return settings;
}

// Seconds since the epoch, used both to stamp a kept answer and to look one up, so the two can be
// compared.
std::int64_t now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

Enrichment::Enrichment(const CommandLine& line, const std::string& mailto, store::Store* store,
                       CacheWarning& warning, io::Output& err)
    : store_(store), warning_(warning), err_(err), lookups_(lookupSettings(line, mailto)) {}

std::shared_ptr<Enrichment::Pending> Enrichment::begin(const record::Citation& citation) {
    // A DOI goes before a PMID. A citation with neither gets null, which isDone takes as finished
    // and complete reports as a reason.
    std::string doi = enrich::lookupDoi(citation);
    if (doi.empty()) return citation.pmid.empty() ? nullptr : beginPmid(citation.pmid);
    auto pending = std::make_shared<Pending>();
    pending->doi = doi;
    std::optional<enrich::Registry> remembered;
    if (store_ != nullptr) {
        if (std::optional<store::Store::WorkRecord> kept = store_->findWork(doi, now(), enrich::formWriter())) {
            enrich::LookupOutcome outcome;
            // A remembered "not found" is an answer too: it settles the outcome without a request.
            if (!kept->found) {
                outcome.kind = enrich::LookupOutcome::Kind::notFound;
                pending->outcome = std::move(outcome);
            } else if (std::optional<enrich::Registry> registry = enrich::registryNamed(kept->registry)) {
                // A record that does not read (a store written by a newer
                // version) is asked for again.
                if (Result<enrich::WorkRecord> read = keptRecord(doi, *registry, *kept)) {
                    outcome.kind = enrich::LookupOutcome::Kind::found;
                    outcome.registry = *registry;
                    outcome.record = std::move(read).value();
                    pending->outcome = std::move(outcome);
                }
            }
        }
        // Without a usable kept answer, the registry that last answered for this DOI's prefix is
        // passed to the lookup. It stays unset when none is remembered or its name is not known.
        if (!pending->outcome)
            if (std::optional<std::string> name = store_->registryOfPrefix(enrich::doiPrefix(doi)))
                remembered = enrich::registryNamed(*name);
        warning_.check(store_, err_);
    }
    if (pending->outcome) {
        // Tells keep to write nothing back; otherwise an old answer would get a new fetch time on
        // each run.
        pending->fromStore = true;
        return pending;
    }
    try {
        pending->coming = lookups_.start(doi, remembered);
    } catch (const std::exception& exception) {
        // No client (no thread or descriptor left): the entry stays as it is.
        enrich::LookupOutcome outcome;
        outcome.why = exception.what();
        pending->outcome = std::move(outcome);
    }
    return pending;
}

std::shared_ptr<Enrichment::Pending> Enrichment::beginPmid(const std::string& pmid) {
    auto pending = std::make_shared<Pending>();
    // The field holds the store's key, not always a DOI: PMID 12345 is kept under "pmid:12345",
    // apart from the DOIs.
    pending->doi = "pmid:" + pmid;
    try {
        if (store_ != nullptr) {
            std::optional<store::Store::WorkRecord> kept = store_->findWork(pending->doi, now(), enrich::formWriter());
            warning_.check(store_, err_);
            if (kept && !kept->found) {
                enrich::LookupOutcome outcome;
                outcome.kind = enrich::LookupOutcome::Kind::notFound;
                pending->outcome = std::move(outcome);
                pending->fromStore = true;
                return pending;
            }
            if (kept && kept->registry == enrich::registryName(enrich::Registry::pubmed)) {
                if (Result<enrich::WorkRecord> read = keptRecord(pending->doi, enrich::Registry::pubmed, *kept)) {
                    pending->fromStore = true;
                    enrich::LookupOutcome outcome;
                    outcome.kind = enrich::LookupOutcome::Kind::found;
                    outcome.registry = enrich::Registry::pubmed;
                    outcome.record = std::move(read).value();
                    // A summary without a DOI leads to no further record, so it is the final
                    // answer.
                    if (outcome.record.doi.empty()) {
                        pending->outcome = std::move(outcome);
                        return pending;
                    }
                    // Its DOI as any other DOI: from the store, or asked.
                    record::Citation byDoi;
                    byDoi.doi = outcome.record.doi;
                    // The DOI is copied out before this move. With pubmed set, keep files the
                    // coming answer under the summary's DOI instead of the "pmid:" key.
                    pending->pubmed = std::move(outcome.record);
                    // This citation carries no PMID, so the call cannot lead back here.
                    std::shared_ptr<Pending> doiPending = begin(byDoi);
                    pending->outcome = doiPending->outcome;
                    pending->coming = doiPending->coming;
                    // Follows the DOI's answer, not the summary's: with the summary from the store
                    // and the DOI being asked for, it is false and the new answer is kept.
                    pending->fromStore = doiPending->fromStore;
                    return pending;
                }
            }
        }
        // Reached without a store, with nothing kept, or with a kept record that could not be
        // used.
        pending->coming = lookups_.startPmid(pmid);
    } catch (const std::exception& exception) {
        enrich::LookupOutcome outcome;
        outcome.why = exception.what();
        pending->outcome = std::move(outcome);
    }
    return pending;
}

// Reads a kept record the short way, from the form this build wrote, or else from the registry's
// answer. On failure the callers ask the registry again.
Result<enrich::WorkRecord> Enrichment::keptRecord(const std::string& key, enrich::Registry registry,
                                                  const store::Store::WorkRecord& kept) {
    const std::string& reader = enrich::formWriter();
    // Declared out here because body may point into it until the answer is read below.
    std::optional<store::Store::WorkRecord> withBody;
    const std::string* body = &kept.body;
    if (!reader.empty() && kept.formBy == reader) {
        if (Result<enrich::WorkRecord> record = enrich::recordFromForm(kept.form)) return record;
        // A form that does not read: the answer is read again.
        withBody = store_->findWork(key, now());
        if (!withBody) return Failure{"not kept"};
        body = &withBody->body;
    }
    // Reached when forms are off, the form is another writer's, or this build's own form did not
    // read.
    Result<enrich::WorkRecord> read = enrich::readRecord(registry, *body);
    // Kept as this build read it, for the next run.
    if (read && !reader.empty()) store_->putWorkForm(key, reader, enrich::recordForm(*read));
    return read;
}

bool Enrichment::isDone(const Pending* pending) {
    // The outcome is tested first because a settled Pending may have no valid future to wait on.
    // The zero wait only polls.
    return pending == nullptr || pending->outcome ||
           pending->coming.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void Enrichment::keepOne(const std::string& key, bool found, enrich::Registry registry, const std::string& body,
                         const enrich::WorkRecord& record) {
    store::Store::WorkRecord kept;
    kept.found = found;
    kept.fetchedAt = now();
    // A "not found" is kept with its time alone, with no registry, body or form.
    if (found) {
        kept.registry = std::string(enrich::registryName(registry));
        kept.body = body;
        kept.formBy = enrich::formWriter();
        if (!kept.formBy.empty()) kept.form = enrich::recordForm(record);
        // Read back by begin for other DOIs of the same prefix. A PubMed summary is filed under a
        // "pmid:" key, which has no such prefix.
        if (registry != enrich::Registry::pubmed) store_->putRegistryOfPrefix(enrich::doiPrefix(key), kept.registry);
    }
    store_->putWork(key, kept);
    warning_.check(store_, err_);
}

void Enrichment::keep(const Pending& pending, const enrich::LookupOutcome& outcome) {
    if (store_ == nullptr || pending.fromStore) return;
    using Kind = enrich::LookupOutcome::Kind;
    // A failure says nothing about the work, so it is not kept and a later run asks again.
    if (outcome.kind == Kind::failed) return;
    const bool found = outcome.kind == Kind::found;
    if (pending.pubmed) {
        // The summary is kept already; this is its DOI's lookup.
        keepOne(pending.pubmed->doi, found, outcome.registry, outcome.kept, outcome.record);
        return;
    }
    // One lookup gave two records, and each gets its own key. For PMID 12345 the summary goes
    // under "pmid:12345" and the other record under its DOI; the next run finds the first in
    // beginPmid and the second through begin.
    if (outcome.pubmed) {
        // A PMID's summary, and the record of the DOI it gave.
        keepOne(pending.doi, true, enrich::Registry::pubmed, outcome.pubmedKept, *outcome.pubmed);
        keepOne(outcome.pubmed->doi, true, outcome.registry, outcome.kept, outcome.record);
        return;
    }
    keepOne(pending.doi, found, outcome.registry, outcome.kept, outcome.record);
}

record::Citation Enrichment::complete(const Pending* pending, record::Citation citation, std::string& why) {
    // An empty reason means completed to count, so one left from an earlier citation would be
    // counted against this entry.
    why.clear();
    if (pending == nullptr) {
        why = "without a DOI";
        return citation;
    }
    // What waits in a batch is sent before the wait.
    if (!pending->outcome && pending->coming.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        lookups_.flush();
    // Blocks until the answer is there. The reference stays good because the Pending holds the
    // outcome or shares the future's state.
    const enrich::LookupOutcome& outcome = pending->outcome ? *pending->outcome : pending->coming.get();
    // Comes before the cases below, so that answers which complete nothing, such as a "not found",
    // are kept as well.
    keep(*pending, outcome);
    switch (outcome.kind) {
        case enrich::LookupOutcome::Kind::found:
            // A journal's own record completes none of its articles.
            if (!outcome.record.citable) {
                why = "not a work";
                return citation;
            }
            // A PMID's summary first, then its DOI's record.
            if (pending->pubmed) citation = enrich::mergeWork(std::move(citation), *pending->pubmed);
            // Set when the summary came with this same lookup; pending->pubmed is the one read
            // from the store.
            if (outcome.pubmed) citation = enrich::mergeWork(std::move(citation), *outcome.pubmed);
            return enrich::mergeWork(std::move(citation), outcome.record);
        case enrich::LookupOutcome::Kind::notFound:
            // The DOI of a PMID's summary kept earlier, not found: the
            // summary alone.
            if (pending->pubmed) return enrich::mergeWork(std::move(citation), *pending->pubmed);
            // The merge above leaves the reason empty, so an entry filled from the summary alone
            // counts as completed.
            why = "not found";
            return citation;
        case enrich::LookupOutcome::Kind::failed:
            break;
    }
    why = outcome.why;
    return citation;
}

void Enrichment::count(const std::string& why) {
    // Counts every entry, completed or not; the reasons are grouped by their exact text.
    ++written_;
    if (!why.empty()) ++reasons_[why];
}

std::size_t Enrichment::entriesCompleted() const {
    std::size_t notCompleted = 0;
    for (const auto& [why, count] : reasons_) notCompleted += count;
    // Each reason counted also raised written_, so this does not go below zero.
    return written_ - notCompleted;
}

std::string Enrichment::summary() const {
    std::size_t notCompleted = 0;
    std::vector<std::pair<std::string, std::size_t>> reasons(reasons_.begin(), reasons_.end());
    for (const auto& [why, count] : reasons) notCompleted += count;
    // An empty text tells the caller to print no summary.
    if (notCompleted == 0) return {};
    // Most frequent reason first; equal counts keep the order they had in reasons_.
    std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // With 10 entries, 3 "not found" and 1 "without a DOI", the line reads "4 of 10 entries not
    // completed: 3 not found, 1 without a DOI".
    std::string line = std::to_string(notCompleted) + " of " + std::to_string(written_) +
                       (written_ == 1 ? " entry" : " entries") + " not completed: ";
    for (std::size_t i = 0; i < reasons.size(); ++i) {
        if (i > 0) line += ", ";
        line += std::to_string(reasons[i].second) + " " + reasons[i].first;
    }
    return line;
}

}  // namespace feedbib
