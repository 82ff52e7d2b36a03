#include "citation_output.hpp"

#include "feed_text.hpp"
#include "text/text.hpp"

namespace feedbib::reading {

namespace {

bool isTitled(const record::Citation& citation, std::string_view name) {
    return !name.empty() && text::namesEqual(plainText(citation.title), name);
}

}  // namespace

void CitationOutput::give(record::Citation citation) {
    if (held_) {
        record::Citation held = std::move(*held_);
        held_.reset();
        if (!isTitled(held, citation.journal)) pass(std::move(held));
    }
    if (citation.authors.empty()) {
        if (isTitled(citation, channelTitle_) || isTitled(citation, lastJournal_)) return;
        // No journal seen yet: the next item tells.
        if (lastJournal_.empty()) {
            held_ = std::move(citation);
            return;
        }
    }
    pass(std::move(citation));
}

void CitationOutput::finish() {
    if (!held_) return;
    record::Citation held = std::move(*held_);
    held_.reset();
    pass(std::move(held));
}

void CitationOutput::pass(record::Citation citation) {
    if (!citation.journal.empty()) lastJournal_ = citation.journal;
    take_(std::move(citation));
}

}  // namespace feedbib::reading
