/*
 * Sends citations to the callback in feed order, leaving out front matter and items that stand for
 * the journal. A citation goes from give to accept to pass, and may wait in waiting_ until the
 * possible journal is settled, then in held_ until the next item comes. finish must be called
 * last, or what still waits is never given.
 */
#include "citation_output.hpp"

#include "feed_text.hpp"
#include "profiles/front_matter.hpp"
#include "text/text.hpp"

namespace feedbib::reading {

namespace {

// True when the words of a title are the name.
bool isNamed(std::string_view title, std::string_view name) { return !name.empty() && text::namesEqual(title, name); }

bool isTitled(const record::Citation& citation, std::string_view name) {
    return !name.empty() && isNamed(plainText(citation.title), name);
}

// An item that reads as a work of its own: it names its authors or has a DOI.
bool isWork(const record::Citation& citation) { return !citation.authors.empty() || !citation.doi.empty(); }

bool needsJournal(const record::Citation& citation) { return citation.journal.empty() && citation.eprint.empty(); }

// "10.1234/abc" gives "10.1234"; without a slash the whole DOI is the prefix.
std::string_view doiPrefix(std::string_view doi) { return doi.substr(0, doi.find('/')); }

}  // namespace

// Empties held_ first, so that accept can hold the next item in turn. A held item that is neither
// dropped nor used for its title is passed on here, ahead of the next one, which keeps the order.
void CitationOutput::settleHeld(record::Citation& next) {
    record::Citation held = std::move(*held_);
    held_.reset();
    if (isTitled(held, next.journal)) return;
    // The first item names the journal that the article after it leaves out.
    if (heldIsFirst_ && held.doi.empty() && next.journal.empty() && next.eprint.empty() && isWork(next)) {
        namedJournal_ = plainText(held.title);
        return;
    }
    pass(std::move(held));
}

void CitationOutput::give(record::Citation citation) {
    if (!deciding_) {
        if (needsJournal(citation)) citation.journal = possibleJournal_;
        return accept(std::move(citation));
    }
    if (needsJournal(citation) && !citation.doi.empty()) {
        std::string_view prefix = doiPrefix(citation.doi);
        if (firstPrefix_.empty()) {
            firstPrefix_ = prefix;
        } else {
            // Compared before the move, since prefix is a view into citation.doi.
            bool shared = prefix == firstPrefix_;
            waiting_.push_back(std::move(citation));
            return decide(shared);
        }
    }
    waiting_.push_back(std::move(citation));
    if (waiting_.size() >= longestWait) decide(false);
}

// Clearing possibleJournal_ also keeps give from filling it into later items.
void CitationOutput::decide(bool journal) {
    deciding_ = false;
    if (!journal) possibleJournal_.clear();
    std::vector<record::Citation> waiting = std::move(waiting_);
    waiting_.clear();
    for (record::Citation& citation : waiting) {
        if (needsJournal(citation)) citation.journal = possibleJournal_;
        accept(std::move(citation));
    }
}

void CitationOutput::accept(record::Citation citation) {
    std::string joinedTitle;
    const std::string_view title = plainWords(citation.title, joinedTitle);
    if (profiles::isFrontMatter(title)) return;
    bool first = !firstSeen_;
    firstSeen_ = true;
    // Comes before the journal is filled in: settling may set namedJournal_, which this citation
    // then takes.
    if (held_) settleHeld(citation);
    if (citation.journal.empty() && citation.eprint.empty()) citation.journal = namedJournal_;
    if (citation.authors.empty()) {
        if (isNamed(title, channelTitle_) || isNamed(title, channelJournal_) || isNamed(title, lastJournal_))
            return;
        // No journal seen yet: the next item tells.
        if (lastJournal_.empty()) {
            held_ = std::move(citation);
            heldIsFirst_ = first;
            return;
        }
    }
    pass(std::move(citation));
}

void CitationOutput::finish() {
    // Comes before the test of held_, since releasing the waiting items may leave the last one
    // held.
    if (deciding_) decide(false);
    if (!held_) return;
    record::Citation held = std::move(*held_);
    held_.reset();
    pass(std::move(held));
}

void CitationOutput::pass(record::Citation&& citation) {
    // Copied before the move; a citation without a journal leaves the earlier name standing.
    if (!citation.journal.empty()) lastJournal_ = citation.journal;
    take_(std::move(citation));
}

}  // namespace feedbib::reading
