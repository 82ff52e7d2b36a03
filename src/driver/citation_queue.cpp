/*
 * Holds citations in the order they arrive while their lookups run, and writes from the front
 * only. Without enrichment nothing is held.
 */
#include "citation_queue.hpp"

namespace feedbib {

CitationQueue::CitationQueue(Enrichment* enrichment, Write write)
    : enrichment_(enrichment), write_(std::move(write)) {}

void CitationQueue::add(record::Citation citation) {
    if (enrichment_ == nullptr) {
        write_(std::move(citation));
        return;
    }
    std::shared_ptr<Enrichment::Pending> pending = enrichment_->begin(citation);
    // After this, the front is written while its lookup is done or more than 256 are held, so the
    // 257th citation forces the first one out.
    held_.push_back({std::move(citation), std::move(pending)});
    while (!held_.empty() && (held_.size() > window || Enrichment::isDone(held_.front().pending.get()))) writeFirst();
}

void CitationQueue::finish() {
    while (!held_.empty()) writeFirst();
}

void CitationQueue::writeFirst() {
    Held first = std::move(held_.front());
    held_.pop_front();
    std::string why;
    record::Citation citation = enrichment_->complete(first.pending.get(), std::move(first.citation), why);
    // A citation that gave no entry is left out of the counts.
    if (write_(std::move(citation))) enrichment_->count(why);
}

}  // namespace feedbib
