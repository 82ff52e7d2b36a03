// The entries of a citation-mode run in the feeds' order: with --enrich,
// each citation is held from the moment it is read until its lookup has
// ended and every citation before it is written, so that lookups run
// while the feeds are read and the output does not depend on which answer
// comes first. At most a window of citations is held; past it, reading
// waits for the first. Internal to the driver.
#pragma once

#include "enrichment.hpp"
#include "record/citation.hpp"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

namespace feedbib {

class CitationQueue {
public:
    static constexpr std::size_t window = 256;

    // Writes a citation, completed or as it is; gives false when it gives
    // no entry after all (its completed DOI was already written).
    using Write = std::function<bool(record::Citation citation)>;

    // Without enrichment (null) every citation is written as it comes.
    CitationQueue(Enrichment* enrichment, Write write);

    // Takes the next citation of the run; writes those whose turn has come.
    void add(record::Citation citation);

    // Writes every citation still held, waiting for their lookups.
    void finish();

private:
    struct Held {
        record::Citation citation;
        std::shared_ptr<Enrichment::Pending> pending;
    };
    void writeFirst();

    Enrichment* enrichment_;
    Write write_;
    std::deque<Held> held_;
};

}  // namespace feedbib
